#pragma once
// The screen tour: signs in through the real login screen and visits every screen the
// account's role can reach, writing a picture and an element dump at each stop.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

struct TourStop {
    QString open;        // a screen to open through the navigator first; empty: stay
    QStringList actions; // "call:Slot", "click:Path", "popup:Path", "type:Path=Text",
                         // "enter:Path=Text" (typed, then editing ended), "wait:ms",
                         // "read" (scanning screens read codes again: each stop holds them),
                         // "reach:Screen" and "await:Path" (until shown, within the limit),
                         // "scan:Text" (a scanning screen reads Text), "network:off"/"network:on"
    QString screen;      // the screen the stop must end on
    QString stop;        // the inner stop's name; empty for the screen as it opens
};

struct TourOptions {
    QString dir;
    QString account;
    QString password;
    QList<QSize> sizes;
    int settleLimitMs = 10000;
};

namespace Tour {
// The stops after sign-in, for a student or for staff.
QList<TourStop> plan(bool student);
// Runs the tour on the running application; returns the exit status (0: every stop reached).
int run(const TourOptions& options);
} // namespace Tour
