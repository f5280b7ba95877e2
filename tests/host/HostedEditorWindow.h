#pragma once

// The built VST3 bundle's editor in a host's window on a (virtual) X display: the plug-in loaded
// through JUCE's VST3 hosting, its editor opened in a window of the host, and used through the X
// server (XTest), so the input reaches the plug-in's own copy of JUCE as it does in any host.
// What counts is the host's window: its size, and what the X server shows in it.
//
// What the window should show comes from the project's own screenshot program
// (tovi-editor-screenshot --still), which paints the same editor of a new instance in its own
// process: the plug-in's window must show exactly that picture.

#include "BuildPaths.h"
#include "tests/host/HostedPlugin.h"
#include "tests/support/MouseDriver.h"
#include "tests/support/SpawnedProcess.h"
#include "tests/support/TestOutput.h"
#include "tests/support/UserSettings.h"
#include "tests/support/XScreenGrab.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <map>
#include <unistd.h>
#include <memory>
#include <utility>

namespace HostedEditor
{
    using UserSettings::storeZoom;
    using UserSettings::storedZoom;

    // Runs the host's message loop (which serves the plug-in's window too) until `condition` holds;
    // false when it has not within `timeoutMs`, a bound for real failures only: a busy machine
    // gets there late, never too late.
    template <typename Condition>
    bool runHostUntil (Condition&& condition, int timeoutMs = 20000)
    {
        return waitUntil ([&] { pumpMessages(); return condition(); }, timeoutMs);
    }

    // The area of an X window on the screen; empty when it is not shown.
    inline juce::Rectangle<int> areaOnScreen (Display* display, ::Window window)
    {
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        ::Window child = 0;

        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable
            || XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
            return {};

        return { x, y, attributes.width, attributes.height };
    }

    // Whether the X server shows a window of the plug-in's own at `area` of the screen, inside
    // the host's window `host`: the innermost window at the area's centre is not the host's, and
    // covers exactly that area.
    inline bool showsAPlugInWindowAt (Display* display, ::Window host, juce::Rectangle<int> area)
    {
        auto current = host;

        for (;;)
        {
            int x = 0, y = 0;
            ::Window child = 0;

            if (XTranslateCoordinates (display, DefaultRootWindow (display), current, area.getCentreX(), area.getCentreY(),
                                       &x, &y, &child) == 0)
                return false;

            if (child == None)
                break;

            current = child;
        }

        return current != host && areaOnScreen (display, current) == area;
    }

    // The built asset archive and factory presets, installed where the plug-in looks for them (the
    // first folder of $XDG_DATA_DIRS), so the editor shows its artwork and the preset "Default".
    inline void installProductData()
    {
        const juce::File dataDir (juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}), ":", {})[0]);
        const auto product = dataDir.getChildFile ("Hollbrink/Tovi");
        const auto archive = product.getChildFile ("appdata/Assets.hba");

        if (! archive.existsAsFile())
        {
            archive.getParentDirectory().createDirectory();
            ASSERT_TRUE (juce::File (BuildPaths::assetArchive).copyFileTo (archive));
        }

        if (const auto presets = product.getChildFile ("Factory Presets"); ! presets.isDirectory())
        {
            ASSERT_TRUE (juce::File (BuildPaths::factoryPresets).copyDirectoryTo (presets));
        }
    }

    // The host's window for one plug-in editor: it takes the size the plug-in asks for.
    struct HostWindow : juce::DocumentWindow
    {
        HostWindow (juce::AudioProcessorEditor& editor, juce::Point<int> position)
            : DocumentWindow ("Tovi", juce::Colours::black, 0, false)
        {
            // The native window is made once the window has the editor's size and its place, as
            // hosts make theirs: made first, at the 128 x 128 of a new DocumentWindow and resized
            // at once, it kept that size under metacity (the host's window then cut the editor
            // down to its top-left corner).
            setUsingNativeTitleBar (true);
            setContentNonOwned (&editor, true);
            setTopLeftPosition (position);
            addToDesktop();
            setVisible (true);
        }

        void closeButtonPressed() override {}

        juce::Rectangle<int> contentOnScreen()
        {
            return getContentComponent()->getScreenBounds();
        }
    };

    // A plug-in instance (of the built VST3 bundle, or the one given) with its editor open in a
    // host window.
    struct OpenEditor
    {
        explicit OpenEditor (juce::Point<int> position = { 10, 10 })
            : OpenEditor (HostedPlugin::load(), position)
        {
        }

        explicit OpenEditor (std::unique_ptr<juce::AudioPluginInstance> instance, juce::Point<int> position = { 10, 10 })
            : plugin (std::move (instance))
        {
            if (plugin == nullptr)
                return;

            plugin->prepareToPlay (48000.0, 512);
            openWindow (position);
        }

        // Opens the editor in a host window, and waits until the X server shows the plug-in's
        // window where the host's window shows the editor.
        void openWindow (juce::Point<int> position = { 10, 10 })
        {
            editor.reset (plugin->createEditorIfNeeded());

            if (editor == nullptr)
                return;

            window = std::make_unique<HostWindow> (*editor, position);
            EXPECT_TRUE (runHostUntil ([this] { return isShownOnScreen(); })) << "the plug-in's window did not show";
        }

        bool isShownOnScreen() const
        {
            auto* peer = window != nullptr ? window->getPeer() : nullptr;

            return peer != nullptr
                && showsAPlugInWindowAt (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                         window->contentOnScreen());
        }

        // The host closes the plug-in's window (the plug-in stays).
        void closeWindow()
        {
            window = nullptr;
            editor = nullptr;
            pumpMessages (50);
        }

        ~OpenEditor()
        {
            closeWindow();
            if (plugin != nullptr)
                plugin->releaseResources();
            if (display != nullptr)
                XCloseDisplay (display);
        }

        bool isOpen() const  { return window != nullptr; }

        // Where a point of the editor's 600 x 335 design area is on the screen, at a scale.
        juce::Point<int> onScreen (float x, float y, float scale = 1.0f) const
        {
            return window->contentOnScreen().getTopLeft() + juce::Point<float> (x * scale, y * scale).roundToInt();
        }

        // The host's view of a parameter of the plug-in, by its ID ("2Size").
        juce::AudioProcessorParameter& parameter (const juce::String& id) const
        {
            auto* p = HostedPlugin::parameter (*plugin, id);
            jassert (p != nullptr);
            return *p;
        }

        Display* display = XOpenDisplay (nullptr);   // to ask the X server what it shows
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<HostWindow> window;
    };

    // Mouse and screen through the X server, as a person at the display would use them.
    struct XScreen
    {
        XScreen() : display (XOpenDisplay (nullptr)) {}
        ~XScreen()  { if (display != nullptr) XCloseDisplay (display); }

        void moveTo (juce::Point<int> p, int pumpMs = 30)
        {
            XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
            XSync (display, False);
            pumpMessages (pumpMs);
        }

        void press (juce::Point<int> p, unsigned int button = 1)
        {
            moveTo (p);
            XTestFakeButtonEvent (display, button, True, CurrentTime);
            XSync (display, False);
            pumpMessages (30);
        }

        void release (unsigned int button = 1)
        {
            XTestFakeButtonEvent (display, button, False, CurrentTime);
            XSync (display, False);
            pumpMessages (50);
        }

        void click (juce::Point<int> p, unsigned int button = 1)
        {
            press (p, button);
            release (button);
            pumpMessages (200);
        }

        // The pointer out of the way (over no window), so nothing shows a hover state.
        void movePointerAway()  { moveTo ({ 1900, 1190 }); }

        // What the X server shows in `area` of the screen.
        juce::Image grab (juce::Rectangle<int> area) const
        {
            return grabScreenArea (display, area);
        }

        bool fits (juce::Rectangle<int> area) const
        {
            return area.getRight() <= DisplayWidth (display, DefaultScreen (display))
                && area.getBottom() <= DisplayHeight (display, DefaultScreen (display));
        }

        Display* display;
    };

    inline juce::File outputFile (const juce::String& name)
    {
        return testOutputFolder().getChildFile (name);
    }

    inline void writeScreenshot (const juce::Image& image, const juce::String& name)
    {
        const auto file = outputFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The editor of a new instance as the project's screenshot program paints it, at a zoom; with
    // or without the asset archive and factory presets. Made once per process and kind.
    inline juce::Image referencePicture (float scale, bool withProductData = true)
    {
        static std::map<std::pair<int, bool>, juce::Image> made;
        const auto key = std::make_pair (juce::roundToInt (scale * 100.0f), withProductData);

        if (auto found = made.find (key); found != made.end())
            return found->second;

        // Test processes running at the same time make the same picture: each writes its own file
        // and moves it into place, so none reads a picture another is writing.
        const auto file = outputFile ("reference-" + juce::String (key.first) + (withProductData ? "" : "-none") + ".png");
        const auto ownFile = file.getSiblingFile (file.getFileNameWithoutExtension() + "-" + juce::String ((int) ::getpid()) + ".png");
        juce::ChildProcess program;
        const juce::StringArray command { BuildPaths::editorScreenshotProgram, ownFile.getFullPathName(),
                                          withProductData ? BuildPaths::assetArchive : "none",
                                          withProductData ? BuildPaths::factoryPresets : "none",
                                          juce::String (scale), "--still" };

        if (! program.start (command) || ! program.waitForProcessToFinish (20000) || program.getExitCode() != 0)
        {
            ADD_FAILURE() << "the screenshot program failed";
            return {};
        }

        auto image = juce::ImageFileFormat::loadFrom (ownFile).convertedToFormat (juce::Image::RGB);
        ownFile.moveFileTo (file);
        made[key] = image;
        return image;
    }

    // Pixels of `shot` that differ from `expected` (same size) by more than `tolerance` on some
    // channel, inside `area` (the whole picture when empty).
    inline int countDifferences (const juce::Image& expected, const juce::Image& shot, int tolerance = 2,
                                 juce::Rectangle<int> area = {})
    {
        if (area.isEmpty())
            area = expected.getBounds();

        area = area.getIntersection (expected.getBounds()).getIntersection (shot.getBounds());
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto a = expected.getPixelAt (x, y);
                const auto b = shot.getPixelAt (x, y);

                if (std::abs (a.getRed() - b.getRed()) > tolerance || std::abs (a.getGreen() - b.getGreen()) > tolerance
                    || std::abs (a.getBlue() - b.getBlue()) > tolerance)
                    ++count;
            }

        return count;
    }

    // Whether the host's window shows the editor of a new instance at `scale`, whole and in its
    // place: the picture the screenshot program paints, pixel for pixel within 3 levels (a host
    // that rounds the window up by a pixel has the background resampled from a picture one row
    // taller), the design area's widgets named where they differ.
    inline void expectEditorOfANewInstance (const juce::Image& shot, float scale, bool withProductData = true)
    {
        constexpr int tolerance = 3;
        const auto expected = referencePicture (scale, withProductData);
        ASSERT_TRUE (expected.isValid());
        EXPECT_EQ (expected.getWidth(), shot.getWidth()) << "at " << scale;
        EXPECT_NEAR (expected.getHeight(), shot.getHeight(), std::ceil (scale)) << "at " << scale;

        const struct { const char* name; juce::Rectangle<int> area; } places[] {
            { "logo", { 0, 0, 130, 66 } }, { "zoom button", { 14, 66, 18, 18 } },
            { "radar", { 150, 29, 300, 300 } }, { "correlation meter", { 506, 210, 66, 66 } },
            { "size knob", { 32, 96, 64, 64 } }, { "rolloff knob", { 509, 96, 64, 64 } },
            { "crossover knob", { 32, 214, 64, 64 } }, { "preset bar", { 432, 0, 158, 28 } },
            { "pan lock", { 560, 39, 30, 30 } }, { "mono button", { 266, 263, 68, 53 } },
        };

        for (const auto& place : places)
            EXPECT_EQ (0, countDifferences (expected, shot, tolerance, (place.area.toFloat() * scale).getSmallestIntegerContainer()))
                << place.name << " at " << scale;

        EXPECT_EQ (0, countDifferences (expected, shot, tolerance)) << "the whole window at " << scale;
    }

    // Whether `shot` shows what expectEditorOfANewInstance expects.
    inline bool isEditorOfANewInstance (const juce::Image& shot, float scale, bool withProductData = true)
    {
        const auto expected = referencePicture (scale, withProductData);
        return expected.isValid() && shot.isValid() && expected.getWidth() == shot.getWidth()
            && std::abs (expected.getHeight() - shot.getHeight()) <= std::ceil (scale)
            && countDifferences (expected, shot, 3) == 0;
    }

    // What the host's window shows, with the pointer out of the way (so nothing shows a hover
    // state), once `shows` holds for it; after the time for real failures, what it shows then, for
    // the test's checks to say what differs.
    template <typename Condition>
    juce::Image grabWhen (XScreen& screen, OpenEditor& open, Condition&& shows)
    {
        screen.movePointerAway();
        juce::Image shot;
        runHostUntil ([&] { shot = screen.grab (open.window->contentOnScreen()); return shows (shot); });
        return shot;
    }

    // Waits until the host's window shows the editor of a new instance at `scale`, and checks it;
    // returns the picture.
    inline juce::Image expectWindowShowsEditorOfANewInstance (XScreen& screen, OpenEditor& open, float scale,
                                                            bool withProductData = true)
    {
        const auto shot = grabWhen (screen, open, [&] (const juce::Image& s) { return isEditorOfANewInstance (s, scale, withProductData); });
        expectEditorOfANewInstance (shot, scale, withProductData);
        return shot;
    }
}
