#include "app/color_scheme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace lirafon {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

Vec3 times(const Mat3& m, const Vec3& v) {
  Vec3 out{};
  for (int row = 0; row < 3; ++row) {
    out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
  }
  return out;
}

Mat3 times(const Mat3& a, const Mat3& b) {
  Mat3 out{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      out[row][column] = a[row][0] * b[0][column] + a[row][1] * b[1][column] + a[row][2] * b[2][column];
    }
  }
  return out;
}

Mat3 inverseOf(const Mat3& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Mat3 out{};
  out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
  out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
  out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return out;
}

double signum(double x) {
  return x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0);
}

double sanitizeDegrees(double degrees) {
  degrees = std::fmod(degrees, 360.0);
  return degrees < 0 ? degrees + 360.0 : degrees;
}

double sanitizeRadians(double angle) {
  return std::fmod(angle + kPi * 8, kPi * 2);
}

// sRGB (D65) in linear light, 0..100, to CIE XYZ.
constexpr Mat3 kXyzFromLinearRgb{{{0.41233895, 0.35762064, 0.18051042},
                                  {0.2126, 0.7152, 0.0722},
                                  {0.01932141, 0.11916382, 0.95034478}}};
// CIE XYZ to the CAM16 cone responses.
constexpr Mat3 kConesFromXyz{{{0.401288, 0.650173, -0.051461},
                              {-0.250268, 1.204414, 0.045854},
                              {-0.002079, 0.048952, 0.953127}}};
constexpr Vec3 kYFromLinearRgb{0.2126, 0.7152, 0.0722};

// 0..255 to linear light 0..100.
double linearized(double component) {
  const double normalized = component / 255.0;
  return normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                   : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// Linear light 0..100 to 0..255, not rounded.
double delinearizedExactly(double component) {
  const double normalized = component / 100.0;
  const double encoded = normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
  return encoded * 255.0;
}

int delinearized(double component) {
  return std::clamp(static_cast<int>(std::round(delinearizedExactly(component))), 0, 255);
}

QRgb argbOfLinearRgb(const Vec3& linear) {
  return qRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

Vec3 linearRgbOf(QRgb argb) {
  return {linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))};
}

constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

double lstarFromY(double y) {
  const double t = y / 100.0;
  const double f = t > kLabEpsilon ? std::cbrt(t) : (kLabKappa * t + 16.0) / 116.0;
  return 116.0 * f - 16.0;
}

double yFromLstar(double lstar) {
  const double ft = (lstar + 16.0) / 116.0;
  const double cubed = ft * ft * ft;
  return 100.0 * (cubed > kLabEpsilon ? cubed : (116.0 * ft - 16.0) / kLabKappa);
}

QRgb grayOfLstar(double lstar) {
  const int component = delinearized(yFromLstar(lstar));
  return qRgb(component, component, component);
}

// The CAM16 viewing conditions of the scheme: a D65 white point, an adapting luminance of
// 200/π × Y(L* 50) / 100, a background of L* 50, an average surround, no discounting.
struct ViewingConditions {
  double n;
  double aw;
  double nbb;
  double ncb;
  double c;
  double nc;
  double z;
  double fl;
  Vec3 rgbD;
  // The cone responses scaled by the discount and the luminance level, from linear sRGB, so
  // that the chromatic adaptation needs no further factor; and back.
  Mat3 scaledDiscountFromLinearRgb;
  Mat3 linearRgbFromScaledDiscount;
};

const ViewingConditions& viewing() {
  static const ViewingConditions conditions = [] {
    const Vec3 whitePoint{95.047, 100.0, 108.883};
    const double adaptingLuminance = 200.0 / kPi * yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;
    const Vec3 rgbW = times(kConesFromXyz, whitePoint);
    const double f = 0.8 + surround / 10.0;
    const double c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
    const double d = std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
    const Vec3 rgbD{d * (100.0 / rgbW[0]) + 1.0 - d, d * (100.0 / rgbW[1]) + 1.0 - d,
                    d * (100.0 / rgbW[2]) + 1.0 - d};
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    const double n = yFromLstar(backgroundLstar) / whitePoint[1];
    const double z = 1.48 + std::sqrt(n);
    const double nbb = 0.725 / std::pow(n, 0.2);
    Vec3 rgbA{};
    for (int i = 0; i < 3; ++i) {
      const double factor = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
      rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    Mat3 discount{};
    for (int i = 0; i < 3; ++i) {
      discount[i][i] = rgbD[i] * fl / 100.0;
    }
    const Mat3 forward = times(discount, times(kConesFromXyz, kXyzFromLinearRgb));
    return ViewingConditions{.n = n,
                             .aw = aw,
                             .nbb = nbb,
                             .ncb = nbb,
                             .c = c,
                             .nc = f,
                             .z = z,
                             .fl = fl,
                             .rgbD = rgbD,
                             .scaledDiscountFromLinearRgb = forward,
                             .linearRgbFromScaledDiscount = inverseOf(forward)};
  }();
  return conditions;
}

double adapted(double component) {
  const double af = std::pow(std::abs(component), 0.42);
  return signum(component) * 400.0 * af / (af + 27.13);
}

double unadapted(double adaptedComponent) {
  const double magnitude = std::abs(adaptedComponent);
  const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
  return signum(adaptedComponent) * std::pow(base, 1.0 / 0.42);
}

// The CAM16 hue of a linear sRGB colour, in radians.
double camHueOf(const Vec3& linear) {
  const Vec3 scaled = times(viewing().scaledDiscountFromLinearRgb, linear);
  const double rA = adapted(scaled[0]);
  const double gA = adapted(scaled[1]);
  const double bA = adapted(scaled[2]);
  const double a = (11.0 * rA - 12.0 * gA + bA) / 11.0;
  const double b = (rA + gA - 2.0 * bA) / 9.0;
  return std::atan2(b, a);
}

bool inCyclicOrder(double a, double b, double c) {
  return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

Vec3 lerp(const Vec3& from, double t, const Vec3& to) {
  return {from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t, from[2] + (to[2] - from[2]) * t};
}

// The point of the segment whose coordinate on the axis is the given one.
Vec3 onPlane(const Vec3& from, double coordinate, const Vec3& to, int axis) {
  return lerp(from, (coordinate - from[axis]) / (to[axis] - from[axis]), to);
}

bool withinCube(double x) {
  return 0.0 <= x && x <= 100.0;
}

// The nth of the 12 places where the plane of luminance y may cross an edge of the linear RGB
// cube; none where it does not.
std::optional<Vec3> cubeEdgeCrossing(double y, int n) {
  const double first = n % 4 <= 1 ? 0.0 : 100.0;
  const double second = n % 2 == 0 ? 0.0 : 100.0;
  const double kR = kYFromLinearRgb[0];
  const double kG = kYFromLinearRgb[1];
  const double kB = kYFromLinearRgb[2];
  Vec3 point{};
  double free = 0;
  if (n < 4) {
    free = (y - first * kG - second * kB) / kR;
    point = {free, first, second};
  } else if (n < 8) {
    free = (y - second * kR - first * kB) / kG;
    point = {second, free, first};
  } else {
    free = (y - first * kR - second * kG) / kB;
    point = {first, second, free};
  }
  if (!withinCube(free)) {
    return std::nullopt;
  }
  return point;
}

// The edge of the cube's cross-section at luminance y on which the hue lies.
std::array<Vec3, 2> crossSectionEdgeOfHue(double y, double targetHue) {
  Vec3 left{-1, -1, -1};
  Vec3 right = left;
  double leftHue = 0;
  double rightHue = 0;
  bool initialized = false;
  bool uncut = true;
  for (int n = 0; n < 12; ++n) {
    const std::optional<Vec3> mid = cubeEdgeCrossing(y, n);
    if (!mid) {
      continue;
    }
    const double midHue = camHueOf(*mid);
    if (!initialized) {
      left = right = *mid;
      leftHue = rightHue = midHue;
      initialized = true;
      continue;
    }
    if (uncut || inCyclicOrder(leftHue, midHue, rightHue)) {
      uncut = false;
      if (inCyclicOrder(leftHue, targetHue, midHue)) {
        right = *mid;
        rightHue = midHue;
      } else {
        left = *mid;
        leftHue = midHue;
      }
    }
  }
  return {left, right};
}

// The linear values halfway between two neighbouring 8-bit sRGB values: between them the
// rounded colour does not change, so the search stops at their resolution.
const std::array<double, 255>& criticalPlanes() {
  static const std::array<double, 255> planes = [] {
    std::array<double, 255> values{};
    for (int i = 0; i < 255; ++i) {
      values[i] = linearized(i + 0.5);
    }
    return values;
  }();
  return planes;
}

// The most colourful colour of the hue at luminance y: on the surface of the cube.
Vec3 mostChromaticOf(double y, double targetHue) {
  auto [left, right] = crossSectionEdgeOfHue(y, targetHue);
  double leftHue = camHueOf(left);
  for (int axis = 0; axis < 3; ++axis) {
    if (left[axis] == right[axis]) {
      continue;
    }
    int leftPlane = 0;
    int rightPlane = 0;
    if (left[axis] < right[axis]) {
      leftPlane = static_cast<int>(std::floor(delinearizedExactly(left[axis]) - 0.5));
      rightPlane = static_cast<int>(std::ceil(delinearizedExactly(right[axis]) - 0.5));
    } else {
      leftPlane = static_cast<int>(std::ceil(delinearizedExactly(left[axis]) - 0.5));
      rightPlane = static_cast<int>(std::floor(delinearizedExactly(right[axis]) - 0.5));
    }
    for (int step = 0; step < 8 && std::abs(rightPlane - leftPlane) > 1; ++step) {
      const int midPlane = static_cast<int>(std::floor((leftPlane + rightPlane) / 2.0));
      const Vec3 mid = onPlane(left, criticalPlanes()[midPlane], right, axis);
      const double midHue = camHueOf(mid);
      if (inCyclicOrder(leftHue, targetHue, midHue)) {
        right = mid;
        rightPlane = midPlane;
      } else {
        left = mid;
        leftHue = midHue;
        leftPlane = midPlane;
      }
    }
  }
  return lerp(left, 0.5, right);
}

// The colour of exactly that hue, chroma and luminance by Newton's method over the CAM16
// lightness J; none when it lies outside sRGB.
std::optional<QRgb> exactColourOf(double hueRadians, double chroma, double y) {
  const ViewingConditions& vc = viewing();
  double j = std::sqrt(y) * 11.0;
  const double tInnerCoefficient = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
  const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
  const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
  const double hSin = std::sin(hueRadians);
  const double hCos = std::cos(hueRadians);
  for (int round = 0; round < 5; ++round) {
    const double jNormalized = j / 100.0;
    const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
    const double t = std::pow(alpha * tInnerCoefficient, 1.0 / 0.9);
    const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
    const double p2 = ac / vc.nbb;
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const Vec3 scaled{unadapted((460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0),
                      unadapted((460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0),
                      unadapted((460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0)};
    const Vec3 linear = times(vc.linearRgbFromScaledDiscount, scaled);
    if (linear[0] < 0 || linear[1] < 0 || linear[2] < 0) {
      return std::nullopt;
    }
    const double fnj = kYFromLinearRgb[0] * linear[0] + kYFromLinearRgb[1] * linear[1] + kYFromLinearRgb[2] * linear[2];
    if (fnj <= 0) {
      return std::nullopt;
    }
    if (round == 4 || std::abs(fnj - y) < 0.002) {
      if (linear[0] > 100.01 || linear[1] > 100.01 || linear[2] > 100.01) {
        return std::nullopt;
      }
      return argbOfLinearRgb(linear);
    }
    // fn(j) grows about as j², so 2 fn(j) / j stands in for its derivative.
    j -= (fnj - y) * j / (2.0 * fnj);
  }
  return std::nullopt;
}

}  // namespace

Hct hctOf(QRgb argb) {
  const ViewingConditions& vc = viewing();
  const Vec3 linear = linearRgbOf(argb);
  const Vec3 cones = times(kConesFromXyz, times(kXyzFromLinearRgb, linear));
  Vec3 a{};
  for (int i = 0; i < 3; ++i) {
    const double discounted = vc.rgbD[i] * cones[i];
    const double factor = std::pow(vc.fl * std::abs(discounted) / 100.0, 0.42);
    a[i] = signum(discounted) * 400.0 * factor / (factor + 27.13);
  }
  const double redGreen = (11.0 * a[0] - 12.0 * a[1] + a[2]) / 11.0;
  const double yellowBlue = (a[0] + a[1] - 2.0 * a[2]) / 9.0;
  const double u = (20.0 * a[0] + 20.0 * a[1] + 21.0 * a[2]) / 20.0;
  const double p2 = (40.0 * a[0] + 20.0 * a[1] + a[2]) / 20.0;
  const double hue = sanitizeDegrees(std::atan2(yellowBlue, redGreen) * 180.0 / kPi);
  const double j = 100.0 * std::pow(p2 * vc.nbb / vc.aw, vc.c * vc.z);
  const double eHue = 0.25 * (std::cos(hue * kPi / 180.0 + 2.0) + 3.8);
  const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
  const double t = p1 * std::hypot(redGreen, yellowBlue) / (u + 0.305);
  const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
  const double y = kYFromLinearRgb[0] * linear[0] + kYFromLinearRgb[1] * linear[1] + kYFromLinearRgb[2] * linear[2];
  return {.hue = hue, .chroma = alpha * std::sqrt(j / 100.0), .tone = lstarFromY(y)};
}

QRgb solveHct(double hue, double chroma, double tone) {
  if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) {
    return grayOfLstar(tone);
  }
  const double hueRadians = sanitizeDegrees(hue) / 180.0 * kPi;
  const double y = yFromLstar(tone);
  if (const std::optional<QRgb> exact = exactColourOf(hueRadians, chroma, y)) {
    return *exact;
  }
  return argbOfLinearRgb(mostChromaticOf(y, hueRadians));
}

TonalPalette::TonalPalette(QRgb argb) {
  const Hct hct = hctOf(argb);
  hue_ = hct.hue;
  chroma_ = hct.chroma;
}

ColorScheme schemeOf(QRgb source, Brightness brightness) {
  const Hct hct = hctOf(source);
  const TonalPalette a1(hct.hue, std::max(48.0, hct.chroma));
  const TonalPalette a2(hct.hue, 16.0);
  const TonalPalette a3(hct.hue + 60.0, 24.0);
  const TonalPalette n1(hct.hue, 4.0);
  const TonalPalette n2(hct.hue, 8.0);
  const TonalPalette e(25.0, 84.0);
  if (brightness == Brightness::light) {
    return {a1.tone(40), a1.tone(100), a1.tone(90), a1.tone(10),   //
            a2.tone(40), a2.tone(100), a2.tone(90), a2.tone(10),   //
            a3.tone(40), a3.tone(100), a3.tone(90), a3.tone(10),   //
            e.tone(40),  e.tone(100),  e.tone(90),  e.tone(10),    //
            n1.tone(99), n1.tone(10),  n1.tone(99), n1.tone(10), n2.tone(90), n2.tone(30),
            n2.tone(50), n2.tone(80),  n1.tone(0),  n1.tone(0),  n1.tone(20), n1.tone(95), a1.tone(80)};
  }
  return {a1.tone(80), a1.tone(20), a1.tone(30), a1.tone(90),   //
          a2.tone(80), a2.tone(20), a2.tone(30), a2.tone(90),   //
          a3.tone(80), a3.tone(20), a3.tone(30), a3.tone(90),   //
          e.tone(80),  e.tone(20),  e.tone(30),  e.tone(80),    //
          n1.tone(10), n1.tone(90), n1.tone(10), n1.tone(90), n2.tone(30), n2.tone(80),
          n2.tone(60), n2.tone(30), n1.tone(0),  n1.tone(0),  n1.tone(90), n1.tone(20), a1.tone(40)};
}

QRgb harmonize(QRgb design, QRgb source) {
  if (qRgb(qRed(design), qGreen(design), qBlue(design)) == qRgb(qRed(source), qGreen(source), qBlue(source))) {
    return design;
  }
  const Hct from = hctOf(design);
  const Hct to = hctOf(source);
  const double difference = 180.0 - std::abs(std::abs(from.hue - to.hue) - 180.0);
  const double rotation = std::min(difference * 0.5, 15.0);
  const double direction = sanitizeDegrees(to.hue - from.hue) <= 180.0 ? 1.0 : -1.0;
  return solveHct(sanitizeDegrees(from.hue + rotation * direction), from.chroma, from.tone);
}

}  // namespace lirafon
