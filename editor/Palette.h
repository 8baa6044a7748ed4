#pragma once

#include <juce_graphics/juce_graphics.h>

/** The window's working colours as 0xAARRGGBB, each written once. */
namespace Palette
{
constexpr juce::uint32 lightGrey = 0xffc7c9c9;
constexpr juce::uint32 nearBlack = 0xf1181818;
constexpr juce::uint32 transparent = 0x00000000;
constexpr juce::uint32 needleBrown = 0xff4b4239;
/** The knobs' value read-outs. */
constexpr juce::uint32 readoutGold = 0xffbaa87d;
} // namespace Palette
