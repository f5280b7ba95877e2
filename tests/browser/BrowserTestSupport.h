#pragma once

// The preset browser under test as the user meets it: an editor stand-in (a plain component that
// does what the editor does for the browser) on a real processor, whose preset library lists
// private factory and user folders on disk. Input goes through JUCE's own mouse and key dispatch
// on a real window.

#include "BrowserTestPaths.h"
#include "BuildPaths.h"
#include "editor/HBAssetManager.h"
#include "plugin/ToviAudioProcessor.h"
#include "presets/PresetFormat.h"
#include "presets/browser/PresetManagerController.h"
#include "tests/presets/PresetTestFiles.h"
#include "tests/support/KeyboardDriver.h"
#include "tests/support/MouseDriver.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BrowserTest
{
    using namespace PresetTestFiles;

    // A preset-mode parameter set whose Rolloff is `rolloff` (the other values 0.25): Rolloff is
    // what the tests read back to see which preset was applied, since the pan lock keeps Pan.
    inline juce::MemoryBlock parameterSet (float rolloff)
    {
        juce::MemoryOutputStream out;
        for (const auto value : { 0.25f, rolloff, 0.25f, 0.25f })
            out.writeFloat (value);
        for (int i = 0; i < 8; ++i)
            out.writeInt (8388608);
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // A preset file's bytes with that parameter set.
    inline juce::MemoryBlock presetFile (float rolloff)
    {
        return encoded (parameterSet (rolloff));
    }

    // The preset bar's style as the editor builds it: the font and the arrow images come from the
    // editor's asset archive.
    inline RevealButtonStyle editorStyle (HBAssetManager& assets)
    {
        RevealButtonStyle style;
        style.font = assets.loadFont ("overpass-regular.otf");
        style.fontHeight = 16.0f;
        style.validColour = juce::Colour (0xffc8c1b9);
        style.invalidColour = juce::Colour (0xffbf361c);
        style.previousImages = { assets.loadImage ("btn_presets_left.png"), assets.loadImage ("btn_presets_left_active.png"),
                                 assets.loadImage ("btn_presets_left_hover.png") };
        style.nextImages = { assets.loadImage ("btn_presets_right.png"), assets.loadImage ("btn_presets_right_active.png"),
                             assets.loadImage ("btn_presets_right_hover.png") };
        style.arrowSize = { 28.0f, 28.0f };
        style.showArrows = true;
        return style;
    }

    // Does for the browser what the editor does: provides and applies parameter data, hosts the
    // browser and refreshes it when the processor announces a change. It places the preset bar and
    // the browser as the editor does, and paints the editor's background images when it has them.
    class EditorStandIn : public juce::Component,
                          public PresetManagerController::PresetDataProvider,
                          private juce::ChangeListener
    {
    public:
        EditorStandIn (ToviAudioProcessor& p, const RevealButtonStyle& style, juce::Image backgroundImage = {},
                       juce::Image presetBackgroundImage = {})
            : processor (p),
              background (std::move (backgroundImage)),
              presetBackground (std::move (presetBackgroundImage)),
              controller (*this, p.presetLibrary, style)
        {
            setOpaque (true);
            processor.addChangeListener (this);
            addAndMakeVisible (content);
            controller.showCurrentInView();
            content.addAndMakeVisible (controller.view.presetBar);
            setSize (600, 335);
        }

        ~EditorStandIn() override
        {
            processor.removeChangeListener (this);
        }

        void resized() override
        {
            const auto ox = (getWidth() - 600) / 2;
            const auto oy = (getHeight() - 335) / 2;
            content.setBounds (ox, oy, 600, 335);
            controller.view.presetBar.setBounds (432, 0, 158, 28);
            controller.view.setBounds (ox + 278, oy + 5, 322, 325);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff1a262a));
            const auto origin = content.getPosition().toFloat();

            if (background.isValid())
                g.drawImage (background, juce::Rectangle<float> (origin.x, origin.y, 600.0f, 335.0f));

            if (presetBackground.isValid())
                g.drawImage (presetBackground, juce::Rectangle<float> (origin.x + 600.0f - (float) presetBackground.getWidth() * 0.5f, origin.y,
                                                                       (float) presetBackground.getWidth() * 0.5f,
                                                                       (float) presetBackground.getHeight() * 0.5f));
        }

        // PresetDataProvider
        std::unique_ptr<juce::MemoryBlock> getPresetData() override
        {
            auto block = std::make_unique<juce::MemoryBlock>();
            processor.writeParameterSet (*block, ToviAudioProcessor::RecordMode::preset);
            ++blocksHandedOut;
            return block;
        }

        void setPresetData (const void* data, int size) override
        {
            processor.readParameterSet (data, size, ToviAudioProcessor::RecordMode::preset);
            ++presetsApplied;

            if (onSetPresetData)
                onSetPresetData();
        }

        juce::Component* getEditorComponent() override  { return this; }
        juce::Component* getBrowserParent() override    { return this; }
        void presetLoaded (int categoryHash, int presetHash) override  { lastLoadedHashes = { categoryHash, presetHash }; }
        bool queryFlag() override                       { return true; }

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            controller.showCurrentInView();
        }

        PresetManagerView& view()  { return controller.view; }

        ToviAudioProcessor& processor;
        juce::Image background, presetBackground;
        PresetManagerController controller;
        juce::Component content;

        int blocksHandedOut = 0;
        int presetsApplied = 0;
        std::pair<int, int> lastLoadedHashes;
        std::function<void()> onSetPresetData;   // run after each apply, as an editor might
    };

    // One test's world: private factory and user folders, a real processor that lists them, an
    // editor stand-in and, when asked for, a real window with mouse and keyboard.
    class BrowserWorld
    {
    public:
        BrowserWorld()
        {
            userData.createDirectory();
            machineData.getChildFile ("Hollbrink/Tovi").createDirectory();
        }

        ~BrowserWorld()
        {
            window.reset();
            editor.reset();
            processor.reset();
            pumpMessages();
        }

        // A file below the factory presets folder, or the user presets folder.
        juce::File factory (const juce::String& relativePath) const
        {
            return juce::File (machineData.getFullPathName() + "/Hollbrink/Tovi/Factory Presets/" + relativePath);
        }

        juce::File user (const juce::String& relativePath = {}) const
        {
            const auto folder = userData.getFullPathName() + "/Hollbrink/Tovi/User Presets";
            return juce::File (relativePath.isEmpty() ? folder : folder + "/" + relativePath);
        }

        static void writePreset (const juce::File& file, float rolloff)
        {
            ASSERT_TRUE (writeFile (file, presetFile (rolloff))) << file.getFullPathName();
        }

        // Builds the processor (which scans the folders and applies "General"/"Default") and the
        // editor stand-in with the editor's own bar style.
        void start()
        {
            window.reset();
            editor.reset();
            processor.reset();

            {
                const ScopedEnvironment home ("XDG_DATA_HOME", userData.getFullPathName());
                const ScopedEnvironment dirs ("XDG_DATA_DIRS", machineData.getFullPathName());
                processor = std::make_unique<ToviAudioProcessor>();
            }

            assets = std::make_unique<HBAssetManager> (BuildPaths::assetArchive);
            editor = std::make_unique<EditorStandIn> (*processor, editorStyle (*assets),
                                                      assets->loadImage ("background.png"),
                                                      assets->loadImage ("preset_background.png"));
        }

        // Puts the editor stand-in into a real window.
        void showInWindow()
        {
            window = std::make_unique<DesktopWindow> (*editor);
            mouse = std::make_unique<MouseDriver> (*editor);
            keys = std::make_unique<KeyboardDriver> (*editor);
        }

        PresetLibrary& library()              { return processor->presetLibrary; }
        PresetManagerView& view()             { return editor->view(); }
        PresetManagerController& controller() { return editor->controller; }

        // The processor's parameters as a preset's parameter set.
        juce::MemoryBlock currentParameterSet() const
        {
            juce::MemoryBlock block;
            processor->writeParameterSet (block, ToviAudioProcessor::RecordMode::preset);
            return block;
        }

        float rolloff() const   { return processor->getParameters()[ParameterIndex::rolloff]->getValue(); }

        std::vector<float> parameterValues() const
        {
            std::vector<float> values;
            for (auto* parameter : processor->getParameters())
                values.push_back (parameter->getValue());
            return values;
        }

        // The centre of `c` in the editor's coordinates.
        juce::Point<float> centreOf (juce::Component& c) const
        {
            return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
        }

        void click (juce::Component& c)   { mouse->click (centreOf (c)); }

        // The shown rows of a list, as "name" or "name*" for a selected row.
        static std::vector<std::string> rows (const PMList& list)
        {
            std::vector<std::string> names;
            for (const auto* row : list.items)
                names.push_back ((row->name + (row->selected ? "*" : "")).toStdString());
            return names;
        }

        std::vector<std::string> presetRows()    { return rows (view().presetList); }
        std::vector<std::string> categoryRows()  { return rows (view().categoryList); }

        PMList::Item& presetRow (int i)    { return *view().presetList.items[i]; }
        PMList::Item& categoryRow (int i)  { return *view().categoryList.items[i]; }

        // Clicks a row of the shown category by its name.
        void clickPreset (const juce::String& name)
        {
            for (auto* row : view().presetList.items)
            {
                if (row->name == name)
                {
                    click (*row);
                    return;
                }
            }

            ADD_FAILURE() << "no preset row " << name;
        }

        void clickCategory (const juce::String& name)
        {
            for (auto* row : view().categoryList.items)
            {
                if (row->name == name)
                {
                    click (*row);
                    return;
                }
            }

            ADD_FAILURE() << "no category row " << name;
        }

        std::string barText()  { return view().presetBar.entry.name.toStdString(); }
        bool barValid()        { return view().presetBar.entry.valid; }

        void openBrowser()
        {
            click (view().presetBar);
            ASSERT_TRUE (view().isOpen());
        }

        // A click on the dimmed editor beside the browser.
        void closeBrowserBesideIt()
        {
            mouse->click ({ 100.0f, 100.0f });
            ASSERT_FALSE (view().isOpen());
        }

        TempFolder temp;
        const juce::File userData { temp / "user-data" };
        const juce::File machineData { temp / "machine-data" };

        std::unique_ptr<ToviAudioProcessor> processor;
        std::unique_ptr<HBAssetManager> assets;
        std::unique_ptr<EditorStandIn> editor;
        std::unique_ptr<DesktopWindow> window;
        std::unique_ptr<MouseDriver> mouse;
        std::unique_ptr<KeyboardDriver> keys;
    };
}
