#include "svg_chart.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Zorbel::Econ {
namespace {

constexpr int WIDTH = 720, PANEL = 200, MARGIN_LEFT = 80, MARGIN_RIGHT = 20, TOP = 40, GAP = 40;

std::string Number(double v) {
  if (std::fabs(v) >= 1e6) return fmt::format("{:.1f}M", v / 1e6);
  if (std::fabs(v) >= 1e3) return fmt::format("{:.1f}k", v / 1e3);
  return fmt::format("{:.0f}", v);
}

}  // namespace

std::string LineChartSvg(const std::string& title, const std::vector<Series>& panels) {
  const int height = TOP + static_cast<int>(panels.size()) * (PANEL + GAP);
  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" font-family=\"sans-serif\" "
      "font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      "<text x=\"{}\" y=\"24\" font-size=\"16\" text-anchor=\"middle\">{}</text>\n",
      WIDTH, height, WIDTH / 2, title);
  const int plotWidth = WIDTH - MARGIN_LEFT - MARGIN_RIGHT;
  for (std::size_t p = 0; p < panels.size(); ++p) {
    const auto& values = panels[p].values;
    const int top = TOP + static_cast<int>(p) * (PANEL + GAP) + 20;
    const double high = values.empty() ? 1 : std::max(1.0, *std::max_element(values.begin(), values.end()));
    svg += fmt::format("<text x=\"{}\" y=\"{}\">{}</text>\n", MARGIN_LEFT, top - 6, panels[p].title);
    svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#999\"/>\n",
                       MARGIN_LEFT, top, plotWidth, PANEL);
    for (int tick = 0; tick <= 4; ++tick) {
      const double v = high * tick / 4;
      const double y = top + PANEL - PANEL * tick / 4.0;
      svg += fmt::format("<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>\n", MARGIN_LEFT - 6, y + 4, Number(v));
      svg += fmt::format("<line x1=\"{}\" x2=\"{}\" y1=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#eee\"/>\n", MARGIN_LEFT,
                         MARGIN_LEFT + plotWidth, y, y);
    }
    std::string points;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double x = MARGIN_LEFT + (values.size() < 2 ? 0.0 : plotWidth * static_cast<double>(i) / static_cast<double>(values.size() - 1));
      const double y = top + PANEL - PANEL * values[i] / high;
      points += fmt::format("{:.1f},{:.1f} ", x, y);
    }
    svg += fmt::format("<polyline points=\"{}\" fill=\"none\" stroke=\"#1f6fb2\" stroke-width=\"2\"/>\n", points);
    svg += fmt::format("<text x=\"{}\" y=\"{}\">day 1</text><text x=\"{}\" y=\"{}\" text-anchor=\"end\">day {}</text>\n",
                       MARGIN_LEFT, top + PANEL + 16, MARGIN_LEFT + plotWidth, top + PANEL + 16, values.size());
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace Zorbel::Econ
