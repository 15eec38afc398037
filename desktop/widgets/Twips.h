#pragma once
// Window positions and sizes are fixed in twips; the screen counts pixels. One pixel is
// 15 twips (96 dots per inch), so layouts keep their proportions on an ordinary screen.

namespace trovella {

inline constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips) {
    return twips / kTwipsPerPixel;
}
constexpr int Twips(int pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace trovella
