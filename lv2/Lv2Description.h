#pragma once

#include <string>

/** The bundle's Turtle, made from the port table: the manifest, both plug-ins and the window. */
namespace Lv2Description
{
struct Version
{
    int minor, micro;
};

std::string manifest (bool withUi);
std::string plugins (Version version, bool withUi);
std::string ui();
}
