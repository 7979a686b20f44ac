#include "WebEngineGlue.h"

#include "AppLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace WebEngineGlue {
QString moduleFileName() {
    return QStringLiteral(SG_WEBENGINE_MODULE_NAME);
}

QStringList moduleDirs() {
    QStringList dirs;
    if (QCoreApplication::instance())
        dirs << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(SG_WEBENGINE_INSTALL_DIR));
    dirs << QStringLiteral(SG_WEBENGINE_BUILD_DIR);
    return dirs;
}

const Calls* calls() {
    static const Calls* loaded = []() -> const Calls* {
        for (const QString& dir : moduleDirs()) {
            const QString path = QDir(dir).filePath(moduleFileName());
            if (!QFileInfo::exists(path)) continue;
            // Never unloaded (and never deleted, so nothing at exit touches it): the engine it
            // brings in stays for the life of the process.
            static QLibrary* lib = new QLibrary(path);
            lib->setLoadHints(QLibrary::PreventUnloadHint);
            if (auto entry = reinterpret_cast<SgWebEngineCallsFn>(lib->resolve(SG_WEBENGINE_ENTRY))) return entry();
            qCWarning(lcPlatform).noquote() << "web panel: module not loaded:" << lib->errorString();
            return nullptr;
        }
        qCWarning(lcPlatform).noquote() << "web panel: no" << moduleFileName() << "in"
                                        << moduleDirs().join(QStringLiteral(", "));
        return nullptr;
    }();
    return loaded;
}
} // namespace WebEngineGlue
