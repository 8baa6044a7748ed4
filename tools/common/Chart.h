#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <vector>

// A line or stem chart with labelled axes, a grid and a legend, drawn with JUCE's graphics
// into any area of an image (so several charts can share one PNG).
class Chart
{
public:
    struct Axis
    {
        juce::String label;
        double minimum = 0.0;
        double maximum = 1.0;
        std::vector<double> ticks;
        bool logarithmic = false;
    };

    enum class Style
    {
        line,
        stems,
        mirroredFill // filled between -y and +y: a waveform's peak envelope
    };

    struct Series
    {
        juce::String name;
        juce::Colour colour;
        std::vector<juce::Point<double>> points;
        Style style = Style::line;
    };

    Chart (juce::String title, Axis x, Axis y);

    void add (Series series);
    void setLegendPosition (juce::Justification position) { legendPosition = position; }

    void draw (juce::Graphics& g, juce::Rectangle<float> area) const;

    // Distinct colours that stay apart on white, for up to six series.
    static juce::Colour colour (int index);

    // A white image of the given size with the charts drawn into it one above the other, each
    // given an equal share of the height.
    static juce::Image renderStacked (std::initializer_list<const Chart*> charts, int width, int height);

    // Writes the image as PNG, replacing the file. Returns false when it cannot be written.
    static bool writePng (const juce::Image& image, const juce::File& file);

private:
    juce::String title;
    Axis xAxis, yAxis;
    std::vector<Series> series;
    juce::Justification legendPosition = juce::Justification::topLeft;

    static float position (const Axis& axis, double value, float start, float length);
    void drawAxes (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawSeries (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawLegend (juce::Graphics& g, juce::Rectangle<float> plot) const;
};
