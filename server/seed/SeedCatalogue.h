#pragma once
// Fixed demo content: missions and products.
#include <array>

struct DemoLevel {
    const char* title;
    std::array<int, 5> reward;
};
struct DemoMission {
    const char* tag; // the server's Chinese tag
    const char* name;
    const char* info;
    const char* repeatNote; // empty: once per level
    std::array<int, 5> rewardMin, rewardMax;
    std::array<DemoLevel, 3> levels; // unused entries have a null title
};
struct DemoProduct {
    int type; // index into kDemoProductTypes
    const char* name;
    int price, stock;
    bool once;
};

inline constexpr std::array<std::array<const char*, 2>, 4> kDemoProductTypes{
    {{"Stationery", "文具"}, {"Snacks", "小食"}, {"Activities", "活動"}, {"Privileges", "特權"}}};

inline constexpr std::array<DemoMission, 15> kDemoMissions{{
    {"責任",
     "Class monitor",
     "Keep the classroom in order for a week.",
     "",
     {0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0},
     {{{"Bronze: one week", {2, 0, 0, 0, 0}},
       {"Silver: one month", {5, 1, 0, 0, 0}},
       {"Gold: one term", {10, 2, 0, 0, 0}}}}},
    {"責任",
     "Tidy desk",
     "Leave your desk clean at the end of the day.",
     "Every day",
     {0, 0, 0, 0, 0},
     {1, 0, 0, 0, 0},
     {{{"Done", {1, 0, 0, 0, 0}}, {}, {}}}},
    {"責任",
     "Homework on time",
     "Hand in every homework on time for a week.",
     "Every week",
     {1, 0, 0, 0, 0},
     {3, 0, 1, 0, 0},
     {{{"Award", {3, 0, 1, 0, 0}}, {}, {}}}},
    {"禮儀",
     "Greet your teachers",
     "Greet every teacher you meet in the morning.",
     "Every day",
     {0, 0, 0, 0, 0},
     {0, 1, 0, 0, 0},
     {{{"Done", {0, 1, 0, 0, 0}}, {}, {}}}},
    {"禮儀",
     "Library manners",
     "Stay quiet and return books on time.",
     "",
     {0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0},
     {{{"One term", {0, 2, 1, 0, 0}}, {"Whole year", {0, 5, 2, 0, 0}}, {}}}},
    {"禮儀",
     "Helping hand",
     "Help a classmate or a visitor.",
     "Repeatable",
     {0, 1, 0, 0, 0},
     {0, 3, 0, 0, 1},
     {{{"Award", {0, 3, 0, 0, 1}}, {}, {}}}},
    {"學業",
     "Reading challenge",
     "Read books and write short reports.",
     "",
     {0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0},
     {{{"5 books", {0, 0, 2, 0, 0}}, {"10 books", {0, 0, 5, 0, 0}}, {"20 books", {1, 0, 10, 0, 0}}}}},
    {"學業",
     "Maths olympiad",
     "Take part in the school maths olympiad.",
     "",
     {0, 0, 0, 0, 0},
     {0, 0, 5, 1, 0},
     {{{"Took part", {0, 0, 5, 1, 0}}, {}, {}}}},
    {"學業",
     "Spelling test",
     "Score full marks in the weekly spelling test.",
     "Every week",
     {0, 0, 1, 0, 0},
     {0, 0, 3, 0, 0},
     {{{"Award", {0, 0, 3, 0, 0}}, {}, {}}}},
    {"活動",
     "School choir",
     "Sing with the school choir at assemblies.",
     "",
     {0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0},
     {{{"Member", {0, 0, 0, 2, 0}}, {"Performer", {0, 1, 0, 5, 0}}, {}}}},
    {"活動",
     "Sports day helper",
     "Help the teachers on sports day.",
     "",
     {0, 0, 0, 0, 0},
     {2, 0, 0, 3, 1},
     {{{"Helped", {2, 0, 0, 3, 1}}, {}, {}}}},
    {"活動",
     "Club activity",
     "Join an after-school club session.",
     "Every session",
     {0, 0, 0, 1, 0},
     {0, 0, 0, 2, 0},
     {{{"Award", {0, 0, 0, 2, 0}}, {}, {}}}},
    {"健康",
     "Fruit day",
     "Bring a fruit for snack time.",
     "Every day",
     {0, 0, 0, 0, 0},
     {0, 0, 0, 0, 1},
     {{{"Done", {0, 0, 0, 0, 1}}, {}, {}}}},
    {"健康",
     "Morning exercise",
     "Join the morning exercise before class.",
     "",
     {0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0},
     {{{"One week", {0, 0, 0, 0, 2}}, {"One month", {1, 0, 0, 0, 5}}, {"One term", {2, 0, 0, 1, 10}}}}},
    {"健康",
     "All-round star",
     "Shine in every part of school life.",
     "",
     {1, 1, 1, 1, 1},
     {3, 3, 3, 3, 3},
     {{{"Award", {3, 3, 3, 3, 3}}, {}, {}}}},
}};

inline constexpr std::array<DemoProduct, 20> kDemoProducts{{
    {0, "Gem pencil", 3, 40, false},
    {0, "Eraser set", 4, 25, false},
    {0, "Ruler", 3, 0, false},
    {0, "Notebook", 6, 30, false},
    {0, "Colour pens", 10, 12, false},
    {1, "Juice box", 5, 50, false},
    {1, "Biscuits", 4, 0, false},
    {1, "Fruit cup", 6, 20, false},
    {1, "Rice crackers", 5, 18, false},
    {2, "Library extra loan", 8, 99, true},
    {2, "Art room time", 12, 10, true},
    {2, "Music room time", 12, 0, true},
    {2, "Garden helper day", 15, 6, true},
    {2, "Science lab visit", 20, 8, true},
    {3, "Front seat for a day", 10, 30, false},
    {3, "Line leader", 8, 25, false},
    {3, "Homework pass", 25, 15, true},
    {3, "Choose the story", 9, 20, false},
    {3, "Lunch with the principal", 40, 3, true},
    {3, "Class DJ for a day", 30, 5, true},
}};
