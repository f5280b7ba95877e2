#pragma once

// The plug-in's editor under test as a host shows it: a real processor, whose data folders (the
// private ones the test runner points XDG_DATA_HOME and XDG_DATA_DIRS at) hold the built asset
// archive and factory presets, and its editor inside a window of this process. Pixels come from
// JUCE's own painting (createComponentSnapshot), mouse input through JUCE's own dispatch on the
// window (MouseDriver).

#include "BuildPaths.h"
#include "editor/ToviAudioProcessorEditor.h"
#include "plugin/ToviAudioProcessor.h"
#include "tests/support/MouseDriver.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestOutput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace EditorTest
{
    // The machine-wide product folder the plug-in finds below $XDG_DATA_DIRS.
    inline juce::File machineProductFolder (const juce::File& dataDir)
    {
        return dataDir.getChildFile ("Hollbrink/Tovi");
    }

    inline juce::File machineDataDir()
    {
        return juce::File (juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}), ":", {})[0]);
    }

    // Installs the built asset archive and factory presets where the plug-in looks for them.
    inline void installProductData (const juce::File& dataDir, bool withArchive = true)
    {
        const auto product = machineProductFolder (dataDir);
        const auto archive = product.getChildFile ("appdata/Assets.hba");

        if (withArchive && ! archive.existsAsFile())
        {
            archive.getParentDirectory().createDirectory();
            ASSERT_TRUE (juce::File (BuildPaths::assetArchive).copyFileTo (archive));
        }

        if (const auto presets = product.getChildFile ("Factory Presets"); ! presets.isDirectory())
        {
            ASSERT_TRUE (juce::File (BuildPaths::factoryPresets).copyDirectoryTo (presets));
        }
    }

    // The window a host puts the editor in: it takes the editor's (zoomed) size, and notes every
    // repaint asked for anywhere inside it (they all pass the top-level component).
    class HostWindow : public juce::Component
    {
    public:
        explicit HostWindow (juce::Component& e) : editor (e)
        {
            setOpaque (true);
            setVisible (true);
            addAndMakeVisible (editor);
            childBoundsChanged (&editor);
            setCachedComponentImage (new RepaintRecorder (*this));
        }

        ~HostWindow() override
        {
            // (The editor may be gone already; this only forgets it.)
            removeChildComponent (&editor);
        }

        void childBoundsChanged (juce::Component*) override
        {
            const auto area = getLocalArea (&editor, editor.getLocalBounds());
            setSize (area.getWidth(), area.getHeight());
        }

        void paint (juce::Graphics& g) override  { g.fillAll (juce::Colours::black); }

        // The areas asked to be repainted since the last call, in window coordinates.
        juce::RectangleList<int> takeRepaints()
        {
            auto areas = repaints;
            repaints.clear();
            return areas;
        }

    private:
        struct RepaintRecorder : juce::CachedComponentImage
        {
            explicit RepaintRecorder (HostWindow& w) : window (w) {}
            void paint (juce::Graphics&) override {}
            bool invalidateAll() override                                { return invalidate (window.getLocalBounds()); }
            bool invalidate (const juce::Rectangle<int>& area) override  { window.repaints.add (area); return true; }
            void releaseResources() override {}
            HostWindow& window;
        };

        juce::Component& editor;
        juce::RectangleList<int> repaints;
    };

    // Installs the product's data in the current machine data folder on construction (before
    // the processor that reads it is made).
    struct InstalledProductData
    {
        explicit InstalledProductData (bool install)
        {
            if (install)
                installProductData (machineDataDir());
        }
    };

    // A processor and its editor, as a host makes them, with the product's data installed (or
    // not); the editor's window is put on the screen by `show`.
    struct EditorWorld
    {
        explicit EditorWorld (bool withProductData = true) : installed (withProductData)
        {
            processor.setRateAndBufferSizeDetails (48000.0, 256);
            processor.prepareToPlay (48000.0, 256);
        }

        ToviAudioProcessorEditor& open()
        {
            editor.reset (dynamic_cast<ToviAudioProcessorEditor*> (processor.createEditor()));
            window = std::make_unique<HostWindow> (*editor);
            return *editor;
        }

        // Puts the window on the (virtual) display, so mouse input reaches it, and gives it the
        // keyboard focus, as a user's click does (without a window manager nothing else would;
        // JUCE closes pop-up menus of an application that has no focused window).
        MouseDriver& show()
        {
            window->addToDesktop (0);
            window->setVisible (true);
            pumpMessages (50);
            if (auto* peer = window->getPeer())
                peer->grabFocus();
            pumpMessages (50);
            mouse = std::make_unique<MouseDriver> (*window);
            return *mouse;
        }

        // Closes as a plug-in wrapper does: the editor goes first, from its window still on the
        // screen, then the window.
        void close()
        {
            mouse = nullptr;
            editor = nullptr;
            if (window != nullptr && window->isOnDesktop())
                window->removeFromDesktop();
            window = nullptr;
            pumpMessages();
        }

        ~EditorWorld()
        {
            close();
            processor.releaseResources();
        }

        // A point of the editor's design area in the window.
        juce::Point<float> inWindow (juce::Point<float> designPoint) const
        {
            return window->getLocalPoint (&editor->content, designPoint);
        }

        // The centre of a component of the editor, in the window.
        juce::Point<float> centreOf (juce::Component& c) const
        {
            return window->getLocalPoint (&c, c.getLocalBounds().getCentre().toFloat());
        }

        juce::Image snapshot (float scale = 1.0f)
        {
            return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        }

        InstalledProductData installed;
        ToviAudioProcessor processor;
        std::unique_ptr<ToviAudioProcessorEditor> editor;
        std::unique_ptr<HostWindow> window;
        std::unique_ptr<MouseDriver> mouse;
    };

    // Records what the host hears of a parameter: its gestures and changes, as lines
    // ("begin 2", "end 2").
    struct GestureLog : juce::AudioProcessorParameter::Listener
    {
        explicit GestureLog (juce::AudioProcessor& p) : processor (p)
        {
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~GestureLog() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        void parameterValueChanged (int, float) override  { ++changes; }

        void parameterGestureChanged (int index, bool starting) override
        {
            lines.push_back ((starting ? "begin " : "end ") + std::to_string (index));
        }

        juce::AudioProcessor& processor;
        std::vector<std::string> lines;
        int changes = 0;
    };

    inline void writePng (const juce::Image& image, const juce::String& name)
    {
        const auto file = testOutputFolder().getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk()) << file.getFullPathName();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    // The bounding box of the pixels that differ between two pictures of the same size by more
    // than `tolerance` on some channel; empty when none do.
    inline juce::Rectangle<int> differenceBounds (const juce::Image& a, const juce::Image& b, int tolerance = 2)
    {
        int left = a.getWidth(), top = a.getHeight(), right = -1, bottom = -1;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y);
                const auto q = b.getPixelAt (x, y);

                if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                    || std::abs (p.getBlue() - q.getBlue()) > tolerance || std::abs (p.getAlpha() - q.getAlpha()) > tolerance)
                {
                    left = juce::jmin (left, x);
                    top = juce::jmin (top, y);
                    right = juce::jmax (right, x);
                    bottom = juce::jmax (bottom, y);
                }
            }

        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
    }
}
