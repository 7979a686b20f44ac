#pragma once
// The five gem kinds every school starts with (the demo school and a school made by its first
// administrator), under names the console can change later.

struct FirstGemKind {
    const char* nameEn;
    const char* nameTc; // UTF-8
    const char* info;
};

inline constexpr FirstGemKind kFirstGemKinds[5] = {
    {"Responsibility", "責任", "Doing your duties and keeping your promises."},
    {"Etiquette", "禮儀", "Being polite and kind to everyone."},
    {"Academics", "學業", "Working hard in your studies."},
    {"Co-curriculars", "活動", "Taking part in clubs, sports and the arts."},
    {"Health", "健康", "Eating well, keeping fit and resting enough."},
};
