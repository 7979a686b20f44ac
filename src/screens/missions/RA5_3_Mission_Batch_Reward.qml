import QtQuick

// The batch reward page of one mission.
Mission_WebPage { title: "Batch Reward  批量獎勵" }
