#include "Records.h"

#include <utility>

#ifndef SCHOOLGEMS_VERSION
#error "SCHOOLGEMS_VERSION must come from the build"
#endif

QString App_Info::app_code;
QString App_Info::Version = QStringLiteral(SCHOOLGEMS_VERSION);
bool App_Info::loginlock = false;
QString App_Info::Language_code = QStringLiteral("En");

gem_settings::gem_settings(QString img, QString tyep) : gem_img(std::move(img)), gem_tyep(std::move(tyep)) {}

level::level(QString name, QList<float> award) : level_name(std::move(name)), level_award(std::move(award)) {}

mission_details::mission_details(QString id, QString repeat, QString tag, QString name, QString info, bool complete,
                                 QString open, QString close, QStringList reward, QList<level> levels)
    : mission_repeat_mission(std::move(repeat)), mission_id(std::move(id)), mission_tag(std::move(tag)),
      mission_name(std::move(name)), mission_info(std::move(info)), mission_complete(complete),
      open_time(std::move(open)), close_time(std::move(close)), mission_reward(std::move(reward)),
      mission_level(std::move(levels)) {}

QString user_info::Aspect_ratio = QStringLiteral("16:9");
QString user_info::school_id;
QString user_info::identity = QStringLiteral("");
QString user_info::user_ac = QStringLiteral("");
QString user_info::user_id = QStringLiteral("");
QString user_info::name_en = QStringLiteral("");
QString user_info::name_tc = QStringLiteral("");
QString user_info::position = QStringLiteral("");
QString user_info::user_class = QStringLiteral("");
QString user_info::class_num = QStringLiteral("");
QString user_info::gender = QStringLiteral("");
QString user_info::head_style_path = QStringLiteral("");
QString user_info::face_style_path = QStringLiteral("");
QString user_info::background_style_path = QStringLiteral("");
std::array<QString, 5> user_info::gem_name{"gem1", "gem2", "gem3", "gem4", "gem5"};
std::array<QString, 5> user_info::gem_name_s{"gem1", "gem2", "gem3", "gem4", "gem5"};
std::array<QString, 5> user_info::gem_num{"0", "0", "0", "0", "0"};
std::array<QString, 5> user_info::gem_info{"gem_info_1", "gem_info_2", "gem_info_3", "gem_info_4", "gem_info_5"};
QMap<QString, gem_settings> user_info::gem_dict;
qint32 user_info::mission_num = 0;
QMap<qint32, mission_details> user_info::mission_dict;

bool user_info::identityIsNumber() {
    bool ok = false;
    identity.trimmed().toInt(&ok);
    return ok;
}

bool user_info::isStudent() {
    bool ok = false;
    const int id = identity.trimmed().toInt(&ok);
    return ok && id > 2;
}

void storeGemKinds(const std::array<QString, 5>& names_en) {
    QMap<QString, gem_settings> dict;
    for (std::size_t i = 0; i < names_en.size(); ++i) {
        user_info::gem_name[i] = names_en[i];
        user_info::gem_name_s[i] = names_en[i].left(1).toUpper();
        user_info::gem_name[i] = user_info::gem_name_s[i];
        const QString n = QString::number(i + 1);
        dict.insert(user_info::gem_name[i],
                    gem_settings(QStringLiteral("Images/Gem/gem_") + n, QStringLiteral("Images/Mission/label_") + n));
    }
    user_info::gem_dict = std::move(dict);
}

CameraDevice::~CameraDevice() = default;

CameraDevice* camera_settings::device = nullptr;

void camera_settings::stopCamera() {
    if (CameraDevice* d = std::exchange(device, nullptr)) d->stop();
}

QString Reward_settings::reward_id;
QString Mission_settings::mission_id;
