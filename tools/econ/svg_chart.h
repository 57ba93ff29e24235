#pragma once
// A small SVG line chart: one panel per series, days on the x axis.
#include <string>
#include <vector>

namespace Zorbel::Econ {

struct Series {
  std::string title;              // panel title, e.g. "mean coins"
  std::vector<double> values;     // one value per day, from day 1
};

// The SVG document of the panels, stacked.
std::string LineChartSvg(const std::string& title, const std::vector<Series>& panels);

}  // namespace Zorbel::Econ
