/*
 * Builds an SVG document as plain text, one string appended to the next. LineChartSvg writes the
 * header and stacks the panels, and Panel fixes each panel's scale, then draws frame, ticks, band
 * and mean line in that order, so later shapes cover earlier ones. Both axes of a panel go through
 * one Axes value, which keeps ticks and data on the same scale. NiceStep serves twice, to round
 * the top of the y axis and to space the ticks.
 */
#include "svg_chart.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Zorbel::Econ {
namespace {

constexpr int WIDTH = 720, PANEL = 200, MARGIN_LEFT = 80, MARGIN_RIGHT = 20, TOP = 56, GAP = 56;
constexpr int Y_TICKS = 5, X_TICKS = 10;

// The value without trailing zeros after the decimal point (at most two decimals).
std::string Short(double value) {
  // Two fixed decimals guarantee a decimal point, so the stripping stops there at the latest: 100
  // goes "100.00", "100.", "100" and keeps its own zeros.
  std::string text = fmt::format("{:.2f}", value);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

// Where a panel's axes put a value.
struct Axes {
  int top = 0;
  double yMax = 1;
  std::size_t days = 1;
  // Day indexes count from 0. A single day sits on the left edge, which also avoids dividing by
  // days - 1 = 0.
  double X(std::size_t dayIndex) const {
    const int plotWidth = WIDTH - MARGIN_LEFT - MARGIN_RIGHT;
    return MARGIN_LEFT + (days < 2 ? 0.0 : plotWidth * static_cast<double>(dayIndex) / static_cast<double>(days - 1));
  }
  // SVG y grows downwards, so 0 lands on the panel's bottom edge and yMax on its top edge. yMax
  // must not be 0.
  double Y(double value) const { return top + PANEL - PANEL * value / yMax; }
};

std::string AxisTicks(const Axes& axes) {
  std::string svg;
  const double step = NiceStep(axes.yMax, Y_TICKS);
  // The small tolerance keeps the top tick when the repeated additions overshoot yMax by a
  // rounding error.
  for (double v = 0; v <= axes.yMax * (1 + 1e-9); v += step) {
    svg += fmt::format("<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>\n", MARGIN_LEFT - 6, axes.Y(v) + 4,
                       TickText(v));
    svg += fmt::format("<line x1=\"{}\" x2=\"{}\" y1=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#eee\"/>\n", MARGIN_LEFT,
                       WIDTH - MARGIN_RIGHT, axes.Y(v), axes.Y(v));
  }
  // Days count from 1; the ticks fall on day 1 and then on round days.
  const auto dayStep = static_cast<std::size_t>(std::max(1.0, NiceStep(static_cast<double>(axes.days), X_TICKS)));
  for (std::size_t day = 1; day <= axes.days; day = day == 1 && dayStep > 1 ? dayStep : day + dayStep) {
    const double x = axes.X(day - 1);
    svg += fmt::format("<line x1=\"{:.1f}\" x2=\"{:.1f}\" y1=\"{}\" y2=\"{}\" stroke=\"#999\"/>\n", x, x,
                       axes.top + PANEL, axes.top + PANEL + 4);
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", x, axes.top + PANEL + 18, day);
  }
  svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"end\">day</text>\n", WIDTH - MARGIN_RIGHT,
                     axes.top + PANEL + 34);
  return svg;
}

std::string Panel(const Series& series, int top) {
  const auto& values = series.values;
  // The band is drawn only when both lists match values in length, since the loops below index all
  // three together.
  const bool spread = !series.high.empty() && series.high.size() == values.size() && series.low.size() == values.size();
  // Starting at 1 keeps yMax above 0 for empty or all-zero series.
  double highest = 1.0;
  for (const auto* list : {&values, &series.high}) {
    if (!list->empty()) highest = std::max(highest, *std::max_element(list->begin(), list->end()));
  }
  const double step = NiceStep(highest, Y_TICKS);
  // The top is rounded up to a whole step: a highest value of 930 gives step 200 and yMax 1000.
  const Axes axes{top, std::ceil(highest / step) * step, std::max<std::size_t>(values.size(), 1)};

  std::string svg = fmt::format("<text x=\"{}\" y=\"{}\">{}</text>\n", MARGIN_LEFT, top - 6, series.title);
  svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#999\"/>\n",
                     MARGIN_LEFT, top, WIDTH - MARGIN_LEFT - MARGIN_RIGHT, PANEL);
  svg += AxisTicks(axes);
  if (spread) {
    std::string band;
    for (std::size_t i = 0; i < values.size(); ++i)
      band += fmt::format("{:.1f},{:.1f} ", axes.X(i), axes.Y(series.high[i]));
    // The outline runs along the high values and returns along the low ones, so the polygon
    // doesn't cross itself. The test comes before the decrement, so index 0 is still visited.
    for (std::size_t i = values.size(); i-- > 0;)
      band += fmt::format("{:.1f},{:.1f} ", axes.X(i), axes.Y(series.low[i]));
    svg += fmt::format("<polygon points=\"{}\" fill=\"#1f6fb2\" fill-opacity=\"0.2\" stroke=\"none\"/>\n", band);
  }
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) line += fmt::format("{:.1f},{:.1f} ", axes.X(i), axes.Y(values[i]));
  svg += fmt::format("<polyline points=\"{}\" fill=\"none\" stroke=\"#1f6fb2\" stroke-width=\"2\"/>\n", line);
  return svg;
}

}  // namespace

double NiceStep(double range, int maxTicks) {
  if (range <= 0 || maxTicks < 1) return 1;
  const double rough = range / maxTicks;
  // The power of ten at or below rough, so one of the factors up to 10 reaches it: 186 gives 100,
  // and factor 2 makes 200.
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (factor * power >= rough * (1 - 1e-9)) return factor * power;
  }
  return 10 * power;
}

std::string TickText(double value) {
  if (std::fabs(value) >= 1e6) return Short(value / 1e6) + "M";
  if (std::fabs(value) >= 1e3) return Short(value / 1e3) + "k";
  return Short(value);
}

std::string LineChartSvg(const std::string& title, const std::vector<Series>& panels) {
  const int height = TOP + static_cast<int>(panels.size()) * (PANEL + GAP);
  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" font-family=\"sans-serif\" "
      "font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      "<text x=\"{}\" y=\"22\" font-size=\"16\" text-anchor=\"middle\">{}</text>\n"
      "<text x=\"{}\" y=\"40\" text-anchor=\"middle\" fill=\"#555\">line: mean over the players; band: 10th to 90th "
      "percentile of the players</text>\n",
      WIDTH, height, WIDTH / 2, title, WIDTH / 2);
  // The extra 20 leaves room for the panel's title above its frame; the other 36 of GAP hold the
  // day labels below it.
  for (std::size_t p = 0; p < panels.size(); ++p)
    svg += Panel(panels[p], TOP + static_cast<int>(p) * (PANEL + GAP) + 20);
  svg += "</svg>\n";
  return svg;
}

}  // namespace Zorbel::Econ
