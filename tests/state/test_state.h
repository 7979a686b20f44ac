#pragma once
// The state tests: session records, text table, settings store, protected store and
// deployment settings; the deployment cases are in test_state_deployment.cpp.

#include "CredentialStore.h"
#include "DeploymentSettings.h"
#include "Language.h"
#include "Records.h"
#include "SettingsStore.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class StateTest : public QObject {
    Q_OBJECT
  private slots:
    void initialValues();
    void gemKinds_data();
    void gemKinds();
    void secondGemAnswerReplacesDict();
    void cameraStop();
    void languageShow_data();
    void languageShow();
    void tableFilledOnce();
    void settingsStore();
    void protectedStoreNeverInClear();
    void protectedStoreRejectsTampering();
    void deploymentErrors_data();
    void deploymentErrors();
    void transferTimeout_data();
    void transferTimeout();
    void schoolNames();
    void kioskOfflineQueue();
    void deploymentInstallsRecords();
    void builtInSettingsSendNothingInClear();
    void cleartextSettingsAreRefused_data();
    void cleartextSettingsAreRefused();
};
