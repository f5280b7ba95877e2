#include "platform/DesktopScale.h"

// JUCE's reader of the X settings needs the X11 window system's declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>

namespace
{
    // A function the host process has loaded (its executable and the libraries it was linked
    // with), by its symbol: for a C++ function the mangled name. Null when none is loaded.
    template <typename Function>
    Function* loadedFunction (const char* symbol) noexcept
    {
        return reinterpret_cast<Function*> (dlsym (RTLD_DEFAULT, symbol));
    }

    std::optional<float> qtScale()
    {
        // QGuiApplication::primaryScreen() (static) and QScreen::devicePixelRatio() const, as Qt 5
        // and 6 export them. A member function is called as this platform's C++ ABI has it, with
        // the object first. No screen: no Qt application runs in the process.
        auto* primaryScreen = loadedFunction<void*()> ("_ZN15QGuiApplication13primaryScreenEv");
        auto* devicePixelRatio = loadedFunction<double (const void*)> ("_ZNK7QScreen16devicePixelRatioEv");

        if (primaryScreen == nullptr || devicePixelRatio == nullptr)
            return std::nullopt;

        if (const auto* screen = primaryScreen())
            if (const auto ratio = devicePixelRatio (screen); DesktopScale::isUsable (ratio))
                return (float) ratio;

        return std::nullopt;
    }

    std::optional<float> gtkScale()
    {
        // GTK 3 only: GTK 2 has no window scale (gdk_window_get_scale_factor came with GTK 3.10),
        // and without a default display GTK was never opened in the process.
        auto* defaultDisplay = loadedFunction<void*()> ("gdk_display_get_default");
        auto* defaultRootWindow = loadedFunction<void*()> ("gdk_get_default_root_window");
        auto* windowScale = loadedFunction<int (void*)> ("gdk_window_get_scale_factor");

        if (defaultDisplay == nullptr || defaultRootWindow == nullptr || windowScale == nullptr || defaultDisplay() == nullptr)
            return std::nullopt;

        if (auto* root = defaultRootWindow())
            if (const auto scale = windowScale (root); DesktopScale::isUsable (scale))
                return (float) scale;

        return std::nullopt;
    }
}
#endif

namespace DesktopScale
{
    bool isUsable (double scale) noexcept
    {
        return std::isfinite (scale) && scale >= 0.5 && scale <= 8.0;
    }

    std::optional<float> ofHostToolkit()
    {
       #if JUCE_LINUX || JUCE_BSD
        // Qt first: a Qt program on a GNOME desktop may have GTK loaded too, for its look, while
        // Qt draws the windows at its own scale.
        if (const auto scale = qtScale())
            return scale;

        return gtkScale();
       #else
        // Elsewhere JUCE gives a plug-in's windows the display's scale itself.
        return std::nullopt;
       #endif
    }

    float ofXSettings()
    {
       #if JUCE_LINUX || JUCE_BSD
        // Read afresh (JUCE's own copy is made when it connects to the display, and a plug-in
        // loaded early would keep what the desktop said then).
        if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;

            if (const auto settings = juce::XWindowSystemUtilities::XSettings::createXSettings (display))
                if (const auto setting = settings->getSetting (juce::XWindowSystem::getWindowScalingFactorSettingName());
                    setting.type == juce::XWindowSystemUtilities::XSetting::Type::integer && isUsable (setting.integerValue))
                    return (float) setting.integerValue;
        }
       #endif

        return 1.0f;
    }

    float ofHostProcess()
    {
        if (const auto scale = ofHostToolkit())
            return *scale;

        return ofXSettings();
    }
}
