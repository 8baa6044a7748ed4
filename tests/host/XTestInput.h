#pragma once

#include <memory>
#include <string>

// Real input through the X server's test extension, as a person's mouse and keyboard make it:
// the events reach whichever window lies under the pointer, here a hosted plug-in's window.
class XTestInput
{
public:
    XTestInput(); // opens the display named by DISPLAY
    ~XTestInput();
    XTestInput (const XTestInput&) = delete;
    XTestInput& operator= (const XTestInput&) = delete;

    bool isOpen() const;

    void moveTo (int x, int y);
    // Buttons as X numbers them: 1 left, 4 and 5 the wheel up and down.
    void press (int button);
    void release (int button);
    void click (int button = 1);
    // Keys by X key symbol name ("Alt_L", "Return", "1").
    void keyDown (const std::string& key);
    void keyUp (const std::string& key);
    void type (const std::string& digits); // one key press and release per digit

    // Windows shown on the screen that no window manager manages: pop-up menus, such as the
    // plug-in window's right-click menu and its submenus.
    int popupsOnScreen() const;

private:
    struct Display;
    std::unique_ptr<Display> display;
    void key (const std::string& name, bool down);
    void sync();
};
