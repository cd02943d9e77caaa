#pragma once

// The texts of the engine's message boxes. Each ends in a code that names the
// place it comes from. All are shown as "Critical Error!" with one OK button.

#include <string_view>

namespace messages {

inline constexpr std::string_view kCriticalErrorTitle = "Critical Error!";

// Texture to bitmap.
inline constexpr std::string_view kP1 = "Error Creating Texture File (P1)";
inline constexpr std::string_view kP2 = "Error Creating PAL File (P2)";
inline constexpr std::string_view kP3 = "Error Reading Texture File (P3)";
inline constexpr std::string_view kP4 = "Error Reading PAL File (P4)";
inline constexpr std::string_view kP5 = "Error Closing Tex File (P5)";
inline constexpr std::string_view kP6 = "Error Closing PAL File (P6)";
inline constexpr std::string_view kP7Writing = "Error Writing BMP File (P7)";
inline constexpr std::string_view kP7 = "Error Closing BMP File (P7)";

// Bitmap to texture.
inline constexpr std::string_view kP8 = "Error Creating BMP File (P8)";
inline constexpr std::string_view kP9 = "Error Reading BMP File (P9)";
inline constexpr std::string_view kP10 = "Error Reading BMP File (P10)";
inline constexpr std::string_view kP11 = "Error! Wrong BMP type file! (P11)";
inline constexpr std::string_view kP12 = "Error! Wrong BMP type file! (P12)";
inline constexpr std::string_view kP13 = "Error Reading BMP File (P13)";
inline constexpr std::string_view kP14 = "Error! Wrong BMP type file! (P14)";
inline constexpr std::string_view kP15 = "Error Reading BMP File (P15)";
inline constexpr std::string_view kP16 = "Error Reading BMP File (P16)";
inline constexpr std::string_view kP17Writing = "Error Writing AF File (P17)";
inline constexpr std::string_view kP17 = "Error Closing AF File (P17)";
inline constexpr std::string_view kP18 = "Error Closing BMP File (P18)";

// Drawing; (P1-1) is followed directly by the texture's path.
inline constexpr std::string_view kP1_1 = "Error Creating Texture File (P1-1)";
inline constexpr std::string_view kP2_1 = "Error Creating PAL File (P2-1)";
inline constexpr std::string_view kP3_1 = "Error Reading Texture File (P3-1)";
inline constexpr std::string_view kP4_1 = "Error Reading PAL File (P4-1)";
inline constexpr std::string_view kP5_1 = "Error Closing Tex File (P5-1)";
inline constexpr std::string_view kP6_1 = "Error Closing PAL File (P6-1)";

} // namespace messages
