#include "ui/readable_colour.h"

#include <cmath>

namespace dorvan {

namespace {

double linear(uint8_t component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t mixComponent(uint8_t from, uint8_t to, double t) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
}

Rgb mix(Rgb from, Rgb to, double t) {
    return {mixComponent(from.r, to.r, t), mixComponent(from.g, to.g, t),
            mixComponent(from.b, to.b, t)};
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// The least mix of colour toward target that has the contrast, or nothing when even the
// target itself has not.
bool shadeToward(Rgb colour, Rgb target, Rgb background, double contrast, Rgb& out) {
    if (contrastRatio(target, background) < contrast) return false;
    double lo = 0, hi = 1;  // lo never reaches the contrast, hi always does
    for (int step = 0; step < 16; ++step) {
        const double mid = (lo + hi) / 2;
        (contrastRatio(mix(colour, target, mid), background) >= contrast ? hi : lo) = mid;
    }
    out = mix(colour, target, hi);
    // Rounding to whole components may land a hair short; one more step of the mix fixes it.
    while (contrastRatio(out, background) < contrast && hi < 1) {
        hi = std::min(1.0, hi + 1.0 / 256);
        out = mix(colour, target, hi);
    }
    return true;
}

}  // namespace

double relativeLuminance(Rgb c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(Rgb a, Rgb b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDark(Rgb background) {
    // Where black and white text contrast equally: luminance about 0.18.
    return contrastRatio(background, kWhite) > contrastRatio(background, kBlack);
}

Rgb readableOn(Rgb colour, Rgb background, double contrast) {
    if (contrastRatio(colour, background) >= contrast) return colour;
    const Rgb first = isDark(background) ? kWhite : kBlack;
    const Rgb second = isDark(background) ? kBlack : kWhite;
    Rgb out;
    if (shadeToward(colour, first, background, contrast, out)) return out;
    if (shadeToward(colour, second, background, contrast, out)) return out;
    return contrastRatio(kBlack, background) >= contrastRatio(kWhite, background) ? kBlack : kWhite;
}

}  // namespace dorvan
