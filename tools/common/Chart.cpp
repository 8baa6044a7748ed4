/*
 * Draws line, stem and filled charts with JUCE graphics and saves the image as a PNG. A chart is
 * first filled through its constructor and add, then renderStacked gives each chart a row of one
 * image and calls draw on it. Draw sets aside the margins and paints axes, series and legend in
 * that order, so the later parts lie on top. Ticks and points both go through position, which
 * keeps the data aligned with the grid.
 */
#include "tools/common/Chart.h"

#include <cmath>

namespace
{
const auto ink = juce::Colour (0xff202020);
const auto gridColour = juce::Colour (0xffdcdcdc);

// Shortens large values on logarithmic axes, so 2000 becomes "2k" and 1500 becomes "1.5k". Other
// values get as few decimals as they need, up to two: 3, 0.5, 0.25.
juce::String tickText (double value, bool logarithmic)
{
    if (logarithmic && value >= 1000.0)
        return juce::String (value / 1000.0, std::fmod (value, 1000.0) == 0.0 ? 0 : 1) + "k";

    // The tolerance absorbs binary rounding, so a tick computed as 0.30000000000000004 still
    // counts as tenths and prints as 0.3.
    const bool whole = std::abs (value - std::round (value)) < 1e-9;
    const bool tenths = std::abs (value * 10.0 - std::round (value * 10.0)) < 1e-9;
    return juce::String (value, whole ? 0 : tenths ? 1
                                                   : 2);
}
}

Chart::Chart (juce::String t, Axis x, Axis y) : title (std::move (t)), xAxis (std::move (x)), yAxis (std::move (y)) {}

void Chart::add (Series s)
{
    series.push_back (std::move (s));
}

juce::Colour Chart::colour (int index)
{
    // Index 6 wraps round to the first colour. The index must not be negative, because % keeps the
    // sign and would point before the array.
    static const juce::uint32 palette[] = { 0xff1f5fa8, 0xffd2461e, 0xff2e8b3a, 0xff8a3fa0, 0xffc08a00, 0xff505050 };
    return juce::Colour (palette[index % 6]);
}

juce::Image Chart::renderStacked (std::initializer_list<const Chart*> charts, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    auto area = image.getBounds().toFloat().reduced (8.0f);
    // An 800 pixel high image with two charts leaves (800 - 16) / 2 = 392 pixels for each, after
    // the 8 pixel border on both sides.
    const auto rowHeight = area.getHeight() / (float) charts.size();
    for (const auto* chart : charts)
        chart->draw (g, area.removeFromTop (rowHeight));
    return image;
}

bool Chart::writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream continues at the end of an existing file, so without the delete the new
    // image would land behind the old one.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream) && stream.getStatus().wasOk();
}

// Maps a value to a distance along the axis. On a logarithmic axis from 20 to 20000, 200 lies at
// log 10 / log 1000, a third of the length. The lower limit of 1e-9 keeps the logarithm defined
// for zero and negative values. Minimum and maximum must differ, and a logarithmic axis needs both
// above zero.
float Chart::position (const Axis& axis, double value, float start, float length)
{
    // Points outside the range map outside the plot, where the clip region hides them.
    const double proportion = axis.logarithmic
                                  ? std::log (juce::jmax (value, 1e-9) / axis.minimum) / std::log (axis.maximum / axis.minimum)
                                  : (value - axis.minimum) / (axis.maximum - axis.minimum);
    return start + static_cast<float> (proportion) * length;
}

void Chart::draw (juce::Graphics& g, juce::Rectangle<float> area) const
{
    g.setColour (ink);
    g.setFont (juce::Font (17.0f, juce::Font::bold));
    g.drawText (title, area.removeFromTop (28.0f), juce::Justification::centred);

    // The margins hold the text that drawAxes places outside the plot: tick texts and the x label
    // reach 42 pixels below it, and the turned y label reaches 62 pixels to its left.
    auto plot = area.withTrimmedLeft (62.0f).withTrimmedBottom (46.0f).withTrimmedRight (14.0f).withTrimmedTop (4.0f);
    drawAxes (g, plot);

    {
        // The clip ends with this scope, so it limits the series but not the legend.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (plot.toNearestInt());
        drawSeries (g, plot);
    }

    drawLegend (g, plot);
}

void Chart::drawAxes (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    g.setFont (juce::Font (14.0f));

    // Axes are drawn without the clip, so a tick outside the axis range would put its line and
    // text outside the plot.
    for (double tick : xAxis.ticks)
    {
        const float x = position (xAxis, tick, plot.getX(), plot.getWidth());
        g.setColour (gridColour);
        g.drawVerticalLine (juce::roundToInt (x), plot.getY(), plot.getBottom());
        g.setColour (ink);
        g.drawText (tickText (tick, xAxis.logarithmic),
                    juce::Rectangle<float> (x - 30.0f, plot.getBottom() + 3.0f, 60.0f, 18.0f),
                    juce::Justification::centredTop);
    }

    for (double tick : yAxis.ticks)
    {
        // Screen y grows downwards, so the distance along the axis is taken off the bottom edge.
        const float y = plot.getBottom() - (position (yAxis, tick, 0.0f, plot.getHeight()));
        g.setColour (gridColour);
        g.drawHorizontalLine (juce::roundToInt (y), plot.getX(), plot.getRight());
        g.setColour (ink);
        g.drawText (tickText (tick, yAxis.logarithmic),
                    juce::Rectangle<float> (plot.getX() - 46.0f, y - 9.0f, 42.0f, 18.0f),
                    juce::Justification::centredRight);
    }

    g.setColour (ink);
    g.drawRect (plot, 1.0f);
    g.setFont (juce::Font (15.0f));
    g.drawText (xAxis.label, juce::Rectangle<float> (plot.getX(), plot.getBottom() + 22.0f, plot.getWidth(), 20.0f),
                juce::Justification::centred);

    // The y label runs upwards along the left edge.
    juce::Graphics::ScopedSaveState state (g);
    const auto centre = juce::Point<float> (plot.getX() - 52.0f, plot.getCentreY());
    // A quarter turn about the label's centre makes the text read upwards, which is why the
    // rectangle below takes the plot's height as its width. The rotation lasts until state is
    // destroyed, so anything drawn later in this method would be turned too.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    g.drawText (yAxis.label, juce::Rectangle<float> (plot.getHeight(), 20.0f).withCentre (centre),
                juce::Justification::centred);
}

void Chart::drawSeries (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    auto toScreen = [&] (juce::Point<double> p) {
        return juce::Point<float> (position (xAxis, p.x, plot.getX(), plot.getWidth()),
                                   plot.getBottom() - position (yAxis, p.y, 0.0f, plot.getHeight()));
    };

    for (const auto& s : series)
    {
        g.setColour (s.colour);

        if (s.style == Style::stems)
        {
            for (const auto& p : s.points)
            {
                const auto top = toScreen (p);
                // Stems rise from the bottom edge of the plot, not from the position of y = 0.
                g.drawLine (top.x, plot.getBottom(), top.x, top.y, 3.0f);
                g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (top));
            }
            continue;
        }

        juce::Path path;

        // Points are joined in stored order without sorting, so they have to be added in drawing
        // order.
        for (size_t i = 0; i < s.points.size(); ++i)
        {
            if (i == 0)
                path.startNewSubPath (toScreen (s.points[i]));
            else
                path.lineTo (toScreen (s.points[i]));
        }

        // Points (0, 0.5) and (1, 0.8) are followed by (1, -0.8) and (0, -0.5). The mirrored
        // values are negative, so this style needs a linear y axis that reaches below zero.
        if (s.style == Style::mirroredFill)
        {
            // Back along the mirror image of the points, closing the band around the axis.
            for (auto p = s.points.rbegin(); p != s.points.rend(); ++p)
                path.lineTo (toScreen ({ p->x, -p->y }));
            path.closeSubPath();
            g.setColour (s.colour.withMultipliedAlpha (0.6f));
            g.fillPath (path);
            continue;
        }

        g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void Chart::drawLegend (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    if (series.empty())
        return;

    const juce::Font font (14.0f);
    float width = 0.0f;

    for (const auto& s : series)
        width = juce::jmax (width, font.getStringWidthFloat (s.name));

    const float rowHeight = 19.0f;
    // Three series give a height of 3 * 19 + 8 = 65, the 8 being the 4 pixel padding above and
    // below. The extra 40 in width covers the padding and the colour bar.
    auto box = juce::Rectangle<float> (width + 40.0f, rowHeight * static_cast<float> (series.size()) + 8.0f);
    const auto inner = plot.reduced (8.0f);
    // A position without the right flag falls to the left and one without the bottom flag to the
    // top, so plain centred ends up top left.
    box.setPosition (
        legendPosition.testFlags (juce::Justification::right) ? inner.getRight() - box.getWidth() : inner.getX(),
        legendPosition.testFlags (juce::Justification::bottom) ? inner.getBottom() - box.getHeight() : inner.getY());

    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.fillRect (box);
    g.setColour (gridColour);
    g.drawRect (box, 1.0f);
    g.setFont (font);

    auto row = box.reduced (4.0f).removeFromTop (rowHeight);

    for (const auto& s : series)
    {
        g.setColour (s.colour);
        g.fillRect (juce::Rectangle<float> (row.getX() + 2.0f, row.getCentreY() - 1.5f, 20.0f, 3.0f));
        g.setColour (ink);
        g.drawText (s.name, row.withTrimmedLeft (28.0f), juce::Justification::centredLeft);
        row.translate (0.0f, rowHeight);
    }
}
