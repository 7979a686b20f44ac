import QtQuick

// The reward page of one mission level.
Mission_WebPage { title: "Mission Reward  任務獎勵" }
