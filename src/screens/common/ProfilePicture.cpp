#include "ProfilePicture.h"

#include "Records.h"

void ProfilePicture::show(const UiElement& img) {
    if (user_info::gender == QLatin1String("1"))
        img.setPicture(QStringLiteral("Images/profile1"));
    else if (user_info::gender == QLatin1String("2"))
        img.setPicture(QStringLiteral("Images/profile2"));
}
