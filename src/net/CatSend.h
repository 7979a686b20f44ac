#pragma once
// General sender to the relay server: posts a sealed CatForm to one script there, named by the
// last segment of a path, and hands the decrypted envelope to one of two callbacks.

#include "CatForm.h"
#include "JsonNode.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

using CatSendCallback = std::function<void(const JsonNode& envelope)>;

struct CatSendItem {
    CatForm data;
    CatSendCallback Success;
    CatSendCallback Fail;
};

class CatSend : public QObject {
    Q_OBJECT
  public:
    explicit CatSend(QObject* parent = nullptr);
    ~CatSend() override;

    static CatSend* instance;
    static constexpr bool encrypt = true;

    // The relay's address, a deployment setting.
    static QString realphppath();
    // The script named by a path: its last "/" segment, or the whole path without one.
    static QString phptarget(const QString& phppath);

    // Becomes the instance, or deletes itself (later) when one is already live, so a copy must
    // live on the heap. Returns the instance.
    CatSend* Start();
    // The instance, made and started (owned by the application object) when there is none.
    static CatSend* ensure();

    static void send(const QString& phppath, const CatForm& data, CatSendCallback Success = {},
                     CatSendCallback Fail = {});
    QCoro::Task<> send_post(QString phppath, CatSendItem item);
    static void show_loading_overlay(bool show);

    qint32 startingindex = 0;
    // An optional blocking cover that callers switch on and off.
    std::function<void(bool show)> loadingblock;
};
