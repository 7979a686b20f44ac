#pragma once
// Refusal reasons that the app and the reference server both know by their text.

// The `reason` (and `reason_en`) of a refused purchase whose allocation does not add up to the
// product's price now. The server keeps no earlier prices and does not know which price the
// buyer was shown, so it cannot tell a changed price from a wrong sum; the words fit both, and
// the app shows them as they come, then reloads the list with the price as it is.
inline constexpr char kReasonNotThePrice[] =
    "The stars allocated do not add up to this product's price. Please check its price and try again.";

// A list or a count that has nothing in it yet.
inline constexpr char kReasonNoData[] = "No Data Available";
// The shop or the gift list without a product.
inline constexpr char kReasonNoItems[] = "No Items Available";
// The mission list without a mission.
inline constexpr char kReasonNoTasks[] = "No tasks available";
// The user has no plan list yet.
inline constexpr char kReasonNoPlanning[] = "Unable to get planning";
