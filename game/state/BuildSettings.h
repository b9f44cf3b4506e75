#pragma once
// Settings chosen for a build: the store pages the game links to and the advertising identifiers.
namespace sky::build {

inline constexpr const char* kStoreAppDetails = "https://play.google.com/store/apps/details?id=";
inline constexpr const char* kPackageId = "com.skyhookgames.skyhook";
inline constexpr const char* kMakerStorePage = "https://play.google.com/store/apps/dev?id=skyhookgames";

inline constexpr const char* kRewardedUnitAndroid = "skyhook-rewarded-android";
inline constexpr const char* kRewardedUnitIos = "skyhook-rewarded-ios";
inline constexpr const char* kVideoGameIdAndroid = "skyhook-video-android";
inline constexpr const char* kVideoGameIdIos = "skyhook-video-ios";

}  // namespace sky::build
