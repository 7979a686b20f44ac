#include "Routine.h"

#include "AppLog.h"

#include <QDebug>

#include <cstring>

namespace {
bool sameName(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

void mismatch(const EndpointInfo& info, const char* what, const char* name) {
    qCWarning(lcNet).noquote() << info.path << "request:" << what << name;
    Q_ASSERT_X(false, "makeRequest", "the fields differ from the endpoint's row");
}

void add(CatForm& form, const RequestField& f) {
    const QString name = QString::fromLatin1(f.name);
    if (const auto* n = std::get_if<qint32>(&f.value))
        form.AddField(name, *n);
    else
        form.AddField(name, std::get<QString>(f.value));
}
} // namespace

RoutineSpec makeRequest(Endpoint e, const std::vector<RequestField>& fields) {
    const EndpointInfo& info = endpointInfo(e);
    RoutineSpec req{e};
    if (info.body == BodyKind::None) {
        for (const RequestField& f : fields)
            mismatch(info, "a GET takes no field, given", f.name);
        return req;
    }
    CatForm form(QString::fromLatin1(info.formName));
    if (info.scheme == Scheme::Relay) {
        // The relay passes on its target's fields: they go as given.
        for (const RequestField& f : fields)
            add(form, f);
    } else {
        for (const char* name : info.fields) {
            int given = 0;
            for (const RequestField& f : fields)
                if (sameName(f.name, name) && given++ == 0) add(form, f);
            if (given != 1) mismatch(info, given ? "field given twice:" : "field missing:", name);
        }
        for (const RequestField& f : fields) {
            bool known = false;
            for (const char* name : info.fields)
                known = known || sameName(f.name, name);
            if (!known) mismatch(info, "field not in its row:", f.name);
        }
    }
    if (info.body == BodyKind::Open)
        req.openBody = CatForm::openForm(form.msg, form.jsonText());
    else
        req.form = std::move(form);
    return req;
}
