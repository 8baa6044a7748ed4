#pragma once

#include <string>

/** The bundle's Turtle, made from the port table and the factory presets: the manifest, both
    plug-ins, their presets and the window. */
namespace Lv2Description
{
struct Version
{
    int minor, micro;
};

std::string manifest (bool withUi);
std::string plugins (Version version, bool withUi);
std::string presets();
std::string ui();
}
