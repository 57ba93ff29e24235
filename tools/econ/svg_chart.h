#pragma once
// A small SVG line chart: one panel per series, days on the x axis. Each panel draws the mean as a
// line over a band holding the spread across players, with axis ticks at round values.
#include <string>
#include <vector>

namespace Zorbel::Econ {

struct Series {
  std::string title;           // panel title, e.g. "coins"
  std::vector<double> values;  // the mean, one value per day, from day 1
  std::vector<double> low;     // the spread across players (same length as values, or empty)
  std::vector<double> high;
};

// The SVG document of the panels, stacked.
std::string LineChartSvg(const std::string& title, const std::vector<Series>& panels);

// A round step (1, 2, 2.5 or 5 times a power of ten) that splits [0, range] into at most `maxTicks`
// parts; 1 for a range of 0 or less.
double NiceStep(double range, int maxTicks);
// A tick value as a short text: 250, 2.5k, 1M, 1.25M.
std::string TickText(double value);

}  // namespace Zorbel::Econ
