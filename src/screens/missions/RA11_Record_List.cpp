// The record list: its pages fetched one after another, the boxes bound to the records in
// view as the list scrolls.
#include "RA11_Record.h"

#include "AppLog.h"
#include "JsonNode.h"
#include "Language.h"
#include "Record_msgbox.h"
#include "Records.h"
#include "Refusals.h"
#include "Routine.h"
#include "Templates.h"
#include "UiRect.h"

#include <algorithm>

namespace {
// Records repeat the same five gem tags; sharing one copy keeps a long list small.
QString intern(const QString& name) {
    static const QStringList tags{QStringLiteral("責任"), QStringLiteral("禮儀"), QStringLiteral("學業"),
                                  QStringLiteral("活動"), QStringLiteral("健康")};
    for (const QString& t : tags)
        if (t == name) return t;
    return name;
}

// Layout height of the record box template, measured once.
double boxTemplateHeight(const UiElement& under) {
    static double h = -1;
    if (h < 0) {
        const UiElement probe = Templates::instantiate(QStringLiteral("Record_msgbox"), under);
        if (!probe) return 360;
        h = probe.rect()->size().y();
        probe.destroyNow();
    }
    return h;
}

void removeNow(const UiElement& e) {
    e.detach();
    e.destroy();
}
} // namespace

void RA11_Record::emptyList() {
    BoxesInstances.clear();
    for (const UiElement& c : List.children())
        removeNow(c);
}

void RA11_Record::setListHeight(double h) const {
    if (UiRect* r = List.rect()) r->setSizeDelta(QPointF(r->sizeDelta().x(), h));
}

namespace {
// A count as the box shows it: missing is 0, anything but a whole number of 32 bits is no count.
qint32 gemCount(const JsonNode& n) {
    const QString text = n.asCount();
    if (text.isEmpty()) return 0;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v != RewardItemData::kNotACount ? v : RewardItemData::kNotACount;
}
// Pages to ask for: a page count that is no whole number asks for no more pages.
int pageCount(const JsonNode& n) {
    bool ok = false;
    const int v = n.asCount().toInt(&ok);
    return ok ? v : 0;
}
} // namespace

namespace {
// Only an array holds records; anything else is as good as none.
const Expect kPageAnswer{.result = ResultNeed::Array,
                         .refused = {.reasons = {{kReasonNoData, "msg04"}}, .key = "msg03"},
                         .empty = {.key = "msg04"}};
} // namespace

void RA11_Record::onFirstPage(const JsonNode& envelope, const QString& text, const QStringList& query) {
    date = text;
    qCDebug(lcScreens).noquote() << text;
    ++pagesHandled_;
    const AnswerCheck check = checkAnswer(envelope, kPageAnswer);
    if (check.verdict != Verdict::Refused) {
        page_user_id = query[0];
        page_school_id = query[1];
        page_start_time = query[2];
        page_end_time = query[3];
    }
    if (check.good()) {
        const JsonNode result = envelope["result"];
        const int n = result.count();
        BoxesInstances.reserve(n);
        pagelist.reserve(n);
        for (int i = 0; i < n; ++i)
            buildRecord(result[i], true);
        last_win_start_index = 0;
        last_win_end_index = int(BoxesInstances.size());
        total_page = pageCount(envelope["total_page"]);
        if (total_page < 2) {
            LoadingLabel.setVisible(false);
        } else {
            LoadingLabel.setVisible(true);
            now_page_opened = 1;
            GetUserRewardRecordingListNewPages();
        }
    } else {
        BoxesInstances.clear();
        showStatusText(check.message);
        LoadingLabel.setVisible(false);
    }
    mylock = false;
}

void RA11_Record::GetUserRewardRecordingListNewPages() {
    Box_Location = pagelist.isEmpty() ? 0 : pagelist.last().my_height_pos - pagelist.last().my_own_height;
    RoutineSpec req = makeRequest(Endpoint::RewardPerPage, {{"user_id", page_user_id},
                                                            {"school_id", page_school_id},
                                                            {"start_time", page_start_time},
                                                            {"end_time", page_end_time},
                                                            {"page", now_page_opened}});
    ++now_page_opened;
    QObject* query = query_ ? query_.data() : newQuery();
    // The overlay closed with page 0; the user scrolls while the rest arrive.
    req.overlay = false;
    req.style = FailureStyle::ScreenPanel;
    req.onFailureText = [this](const QString&) { showStatus(QStringLiteral("msg01_1")); };
    req.onAnswer = [this, query](const JsonNode& envelope, const QString& text) {
        if (query == query_) onNextPage(envelope, text);
    };
    runRoutine(query, std::move(req));
}

void RA11_Record::onNextPage(const JsonNode& envelope, const QString& text) {
    date = text;
    qCDebug(lcScreens).noquote() << text;
    ++pagesHandled_;
    if (!acceptAnswer(envelope, kPageAnswer, [this](const QString& text) { showStatusText(text); })) {
        LoadingLabel.setVisible(false);
        return;
    }
    const JsonNode result = envelope["result"];
    const int n = result.count();
    pagelist.reserve(pagelist.size() + n);
    for (int i = 0; i < n; ++i)
        buildRecord(result[i], false);
    if (now_page_opened < total_page) {
        LoadingLabel.setVisible(true);
        GetUserRewardRecordingListNewPages();
    } else {
        LoadingLabel.setVisible(false);
    }
}

void RA11_Record::buildRecord(const JsonNode& record, bool withBox) {
    RewardItemData d;
    d.title_en = record["title_en"].asText();
    d.datetime = record["datetime"].asText();
    const JsonNode nums = record["gem_num"];
    const JsonNode names = record["gem_name"];
    qint32* counts[5] = {&d.gem_num_0, &d.gem_num_1, &d.gem_num_2, &d.gem_num_3, &d.gem_num_4};
    for (int k = 0; k < 5; ++k)
        *counts[k] = gemCount(nums[k]);

    UiElement box;
    ::Record_msgbox* script = nullptr;
    if (withBox) {
        box = Templates::instantiate(Record_msgbox, List);
        script = box.script<::Record_msgbox>();
        if (UiRect* r = box.rect()) r->setScale(QVector3D(1, 1, 1));
        if (script) {
            script->text = d.title_en;
            script->date = d.datetime;
        }
    }
    total_gem = 0;
    gem_name = QStringList();
    gem_num = QList<qint32>();
    for (int k = 0; k < 5; ++k) {
        if (*counts[k] == 0) continue;
        gem_name.append(intern(names[k].asText()));
        gem_num.append(*counts[k]);
        ++total_gem;
    }
    d.total_gem = total_gem;
    d.gem_num = gem_num;
    d.gem_name = gem_name;
    d.description = record["message"].asText();
    if (script) {
        script->total_gem = float(total_gem);
        script->gem_name = gem_name;
        script->gem_num = gem_num;
        script->description = d.description;
        script->margin = 20;
    }
    const double H = boxTemplateHeight(List);
    const double n = total_gem;
    const double space = d.description.isEmpty() ? H + 50 * n + 20 * n - 180 : H + 50 * n + 20 * n;
    if (withBox)
        if (UiRect* r = box.rect()) r->setAnchoredPosition(QPointF(0, Box_Location));
    d.my_own_height = float(space - 50);
    d.my_height_pos = Box_Location;
    Box_Location -= float(space);
    qCDebug(lcScreens).noquote() << "total_gem :" << total_gem;
    setListHeight(40 - Box_Location);
    if (withBox) {
        if (script) script->SetUp();
        BoxesInstances.append(box);
    }
    pagelist.append(std::move(d));
}

double RA11_Record::scrollOffset() const {
    const UiElement view = find(QStringLiteral("Record_Scroll"));
    return view ? view.property("contentY").toDouble() : 0;
}

void RA11_Record::setScrollOffset(double offset) const {
    const UiElement view = find(QStringLiteral("Record_Scroll"));
    if (view) view.setProperty("contentY", offset);
}

void RA11_Record::windowingStep() {
    if (mylock || BoxesInstances.isEmpty()) return;
    const double pos = scrollOffset();
    // Positions fall record by record, so the first record below the offset is found by halving.
    const auto it = std::partition_point(pagelist.cbegin(), pagelist.cend(),
                                         [pos](const RewardItemData& r) { return !(pos < -r.my_height_pos); });
    const int f = it == pagelist.cend() ? 0 : int(it - pagelist.cbegin());
    const int a = f >= 3 ? f - 2 : 0;
    const int L = int(BoxesInstances.size());
    const int S = int(pagelist.size());
    const int start = a + L < S ? a : S - L;
    if (start != last_win_start_index) RelateLayout(start, start + L);
}

void RA11_Record::RelateLayout(int win_start_index, int win_end_index) {
    const int L = int(BoxesInstances.size());
    const int shift = win_start_index - last_win_start_index;
    auto bind = [this](const UiElement& b, const RewardItemData& r) {
        auto* box = b.script<::Record_msgbox>();
        if (!box) return;
        box->text = r.title_en;
        box->date = r.datetime;
        box->total_gem = float(r.total_gem);
        box->gem_name = r.gem_name;
        box->gem_num = r.gem_num;
        box->description = r.description;
        UiRect* rect = b.rect();
        rect->setAnchoredPosition(QPointF(0, r.my_height_pos));
        box->SetUp();
        rect->setSizeDelta(QPointF(rect->sizeDelta().x(), r.my_own_height));
    };
    if (std::abs(shift) >= L) {
        for (int j = 0; j < L; ++j)
            bind(BoxesInstances[j], pagelist[win_start_index + j]);
    } else if (shift > 0) {
        // The boxes that left at the top go to the end and show the records that came in below.
        std::rotate(BoxesInstances.begin(), BoxesInstances.begin() + shift, BoxesInstances.end());
        for (int j = L - shift; j < L; ++j)
            bind(BoxesInstances[j], pagelist[win_start_index + j]);
    } else if (shift < 0) {
        const int k = -shift;
        std::rotate(BoxesInstances.begin(), BoxesInstances.end() - k, BoxesInstances.end());
        for (int j = 0; j < k; ++j)
            bind(BoxesInstances[j], pagelist[win_start_index + j]);
    }
    last_win_start_index = win_start_index;
    last_win_end_index = win_end_index;
}
