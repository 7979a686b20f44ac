#pragma once
// The user's profile picture, as the homes and the profile show it.

#include "UiElement.h"

namespace ProfilePicture {
// Gender "1" and "2" have pictures; anything else keeps the laid-out one.
void show(const UiElement& img);
} // namespace ProfilePicture
