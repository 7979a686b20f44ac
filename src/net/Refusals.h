#pragma once
// Refusal reasons that the app and the reference server both know by their text.

// The `reason` of a refused purchase whose allocation no longer adds up to the product's price.
// The app sends only allocations that add up to the price it showed, so this means the price
// changed after the list was shown; the app shows its own message for it and reloads the list.
inline constexpr char kReasonPriceChanged[] = "The price of this product has changed";

// A list or a count that has nothing in it yet.
inline constexpr char kReasonNoData[] = "No Data Available";
// The shop or the gift list without a product.
inline constexpr char kReasonNoItems[] = "No Items Available";
// The mission list without a mission.
inline constexpr char kReasonNoTasks[] = "No tasks available";
// The user has no plan list yet.
inline constexpr char kReasonNoPlanning[] = "Unable to get planning";
