#pragma once
// Process-wide session records. Touched only on the UI thread, so no locking.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

struct App_Info {
    static QString app_code;
    static QString Version;
    static bool loginlock;
    static QString Language_code;
};

// Pictures are resource paths ("Images/Gem/gem_1"); the UI layer resolves them.
class gem_settings {
  public:
    gem_settings() = default;
    gem_settings(QString gem_img, QString gem_tyep);
    QString gem_img;
    QString gem_tyep;
};

class level {
  public:
    level(QString level_name, QList<float> level_award);
    QString level_name;
    QList<float> level_award;
};

class mission_details {
  public:
    mission_details() = default;
    mission_details(QString mission_id, QString mission_repeat_mission, QString mission_tag, QString mission_name,
                    QString mission_info, bool mission_complete, QString open_time, QString close_time,
                    QStringList mission_reward, QList<level> mission_level);
    QString mission_repeat_mission;
    QString mission_id;
    QString mission_tag;
    QString mission_name;
    QString mission_info;
    bool mission_complete = false;
    QString open_time;
    QString close_time;
    QStringList mission_reward;
    QList<level> mission_level;
};

struct user_info {
    static QString Aspect_ratio;
    static QString school_id;
    static QString identity;
    static QString user_ac;
    static QString user_id;
    static QString name_en;
    static QString name_tc;
    static QString position;
    static QString user_class;
    static QString class_num;
    static QString gender;
    static QString head_style_path;
    static QString face_style_path;
    static QString background_style_path;
    static std::array<QString, 5> gem_name;
    static std::array<QString, 5> gem_name_s;
    static std::array<QString, 5> gem_num;
    static std::array<QString, 5> gem_info;
    static QMap<QString, gem_settings> gem_dict;
    static qint32 mission_num;
    static QMap<qint32, mission_details> mission_dict;

    // Signed in means both ids are known.
    static bool signedIn() { return !user_id.isEmpty() && !school_id.isEmpty(); }
    // Above 2 is a student; an identity that is not a number is neither.
    static bool isStudent();
    static bool identityIsNumber();
};

// Stores the English gem names of a gem answer: one-letter keys, labels and the picture map.
// Counts and descriptions are left to the caller, whose screen decides what they hold.
void storeGemKinds(const std::array<QString, 5>& names_en);

// A running camera that leaving a scanning screen must stop.
class CameraDevice {
  public:
    virtual ~CameraDevice();
    virtual void stop() = 0;
};

struct camera_settings {
    static CameraDevice* device;
    // Stops the running camera, if any, and forgets it.
    static void stopCamera();
};

struct Reward_settings {
    static QString reward_id; // null until a code was scanned
};

struct Mission_settings {
    static QString mission_id;
};

// Empty screen script kept for the catalogue.
class RA_Global {};
