// The built Tovi.lv2, loaded through JUCE's LV2 hosting: what an LV2 host sees and hears, side by
// side with the VST3.

#include "BuildPaths.h"
#include "tests/host/HostedPlugin.h"
#include "tests/host/PluginIdentity.h"
#include "tests/lv2/HostedLv2.h"
#include "tests/lv2/ScreenCapture.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TestOutput.h"
#include "tests/support/UserSettings.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>
#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace juce
{
    // Sizes in failure messages as "x y width height".
    inline void PrintTo (const Rectangle<int>& r, std::ostream* out)  { *out << r.toString(); }
}

namespace
{
    const auto& vst3Parameters = PluginIdentity::parameters;
    const auto layout = &HostedPlugin::layout;

    // Runs every message and X event this process has pending, until none is left (or 10 seconds
    // have passed).
    void handlePendingMessages()
    {
        for (const auto deadline = juce::Time::getMillisecondCounter() + 10000; juce::Time::getMillisecondCounter() < deadline;)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}

            if (! wakeForQueuedWindowEvents())
                return;

            juce::Thread::sleep (1);
        }
    }

    // Sets the four controls of a hosted LV2 or VST3 Tovi.
    void setControls (juce::AudioPluginInstance& instance, const std::array<float, 4>& values)
    {
        const bool isLv2 = instance.getPluginDescription().pluginFormatName == "LV2";
        for (int i = 0; i < 4; ++i)
        {
            auto* parameter = isLv2 ? HostedLv2::parameter (instance, HostedLv2::symbols[i])
                                    : HostedPlugin::parameter (instance, vst3Parameters[i].id);
            if (parameter == nullptr)
                ADD_FAILURE() << "no parameter " << i;
            else
                parameter->setValueNotifyingHost (values[(size_t) i]);
        }
    }

    float valueOf (juce::AudioPluginInstance& lv2, int index)
    {
        auto* parameter = HostedLv2::parameter (lv2, HostedLv2::symbols[index]);
        if (parameter == nullptr)
        {
            ADD_FAILURE() << "no parameter " << HostedLv2::symbols[index];
            return -1.0f;
        }
        return parameter->getValue();
    }

    juce::String lv2StateWithOnlyTheRecord (const juce::MemoryBlock& record)
    {
        return "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
               "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n"
               "\n"
               "<urn:tovi:test-state>\n"
               "    a pset:Preset ;\n"
               "    lv2:appliesTo <" + juce::String (HostedLv2::uri) + "> ;\n"
               "    state:state [\n"
               "        <" + juce::String (HostedLv2::uri) + "#state> \"" + juce::Base64::toBase64 (record.getData(), record.getSize()) + "\"^^xsd:base64Binary\n"
               "    ] .\n";
    }

    juce::MemoryBlock record (std::array<float, 4> values)
    {
        juce::MemoryBlock bytes;
        juce::MemoryOutputStream out (bytes, false);
        for (float v : values)
            out.writeFloat (v);
        for (int i = 0; i < 8; ++i)
            out.writeInt (8388608);
        out.writeByte (1);
        out.flush();
        return bytes;
    }

    // A host's window holding a plug-in's editor, at a fixed place on the screen.
    struct EditorWindow
    {
        explicit EditorWindow (juce::AudioPluginInstance& instance)
            : editor (instance.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;
            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0);
            editor->setTopLeftPosition (40, 40);
            editor->setVisible (true);
            pumpMessages (50);
        }

        // JUCE's LV2 host answers a change of its window's size with a message that acts on the
        // object embedding the window, and does not take it back when that object goes: every such
        // message runs before the editor (and with it that object) is deleted.
        ~EditorWindow()
        {
            handlePendingMessages();
            editor.reset();
            pumpMessages (200);
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    // Share of the pixels of two equally sized images that differ by no more than `tolerance`
    // in every channel.
    double shareOfMatchingPixels (const juce::Image& a, const juce::Image& b, int tolerance)
    {
        if (a.getBounds() != b.getBounds() || a.getWidth() == 0)
            return 0.0;

        int matching = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                if (std::abs (p.getRed() - q.getRed()) <= tolerance && std::abs (p.getGreen() - q.getGreen()) <= tolerance
                    && std::abs (p.getBlue() - q.getBlue()) <= tolerance)
                    ++matching;
            }
        return matching / (double) (a.getWidth() * a.getHeight());
    }

    int numberOfColours (const juce::Image& image)
    {
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                colours.insert (image.getPixelAt (x, y).getARGB());
        return (int) colours.size();
    }

    // What the screen shows in `bounds` once a window there shows the editor with its artwork
    // (thousands of colours; an empty or placeholder window has a handful), or after 30 seconds
    // without it.
    juce::Image captureWhenPainted (juce::Rectangle<int> bounds)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;
        auto pixels = captureScreen (bounds);
        while ((! pixels.isValid() || numberOfColours (pixels) <= 1000) && juce::Time::getMillisecondCounter() < deadline)
        {
            pumpMessages (50);
            pixels = captureScreen (bounds);
        }
        return pixels;
    }

    void saveForReview (const juce::Image& image, const juce::String& name)
    {
        const auto file = testOutputFolder().getChildFile ("screenshots").getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

namespace
{
    // The built asset archive where the plug-ins look for it (the first folder of
    // $XDG_DATA_DIRS), so editors show their real artwork, not only placeholders.
    void installArtwork()
    {
        const juce::File machineData (juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}), ":", {})[0]);
        const auto archive = machineData.getChildFile ("Hollbrink/Tovi/appdata/Assets.hba");
        ASSERT_TRUE (archive.getParentDirectory().createDirectory());
        ASSERT_TRUE (juce::File (BuildPaths::assetArchive).copyFileTo (archive));
    }

    // A hosted editor's size in its host, and what the screen showed of it.
    struct Capture
    {
        juce::Rectangle<int> size;
        juce::Image pixels;
    };

    // Opens the editor of a fresh instance in a host's window and captures it once painted.
    Capture openAndCapture (std::unique_ptr<juce::AudioPluginInstance> instance)
    {
        if (instance == nullptr)
        {
            ADD_FAILURE() << "no instance";
            return {};
        }

        EditorWindow window (*instance);
        if (window.editor == nullptr)
        {
            ADD_FAILURE() << "no editor";
            return {};
        }

        return { window.editor->getBounds().withZeroOrigin(), captureWhenPainted (window.editor->getScreenBounds()) };
    }

    // Tovi.so driven through LV2's C interface, as a minimal host written against it does: one
    // plug-in instance, and its UIs in a window of the test's, with the host features the test
    // chooses.
    class DirectHost
    {
    public:
        DirectHost()
            : library (dlopen (juce::File (BuildPaths::lv2Bundle).getChildFile ("Tovi.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL))
        {
            if (library == nullptr)
            {
                ADD_FAILURE() << dlerror();
                return;
            }

            const auto pluginDescriptor = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
            const auto uiDescriptorOf = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
            plugin = pluginDescriptor != nullptr ? pluginDescriptor (0) : nullptr;
            ui = uiDescriptorOf != nullptr ? uiDescriptorOf (0) : nullptr;

            const LV2_Feature* noFeatures[] = { nullptr };
            if (plugin != nullptr)
                instance = plugin->instantiate (plugin, 48000.0, bundlePath.toRawUTF8(), noFeatures);

            parent.setSize (600, 335);
            parent.addToDesktop (0);
        }

        ~DirectHost()
        {
            if (instance != nullptr)
                plugin->cleanup (instance);
            parent.removeFromDesktop();
            if (library != nullptr)
                dlclose (library);
        }

        bool isReady() const noexcept  { return instance != nullptr && ui != nullptr; }

        // A UI in the test's window; with `requests`, the host offers ui:resize and collects the
        // sizes the UI asks for there (for as long as the host lives). With `options` the host
        // offers its URID map (map()) and those options (a list ended by an option with key 0).
        LV2UI_Handle openUi (LV2UI_Widget& widget, std::vector<juce::Rectangle<int>>* requests = nullptr,
                             const LV2_Options_Option* options = nullptr)
        {
            resize.handle = requests;
            const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, instance };
            const LV2_Feature parentWindow { LV2_UI__parent, parent.getWindowHandle() };
            const LV2_Feature idle { LV2_UI__idleInterface, nullptr };
            const LV2_Feature resizeFeature { LV2_UI__resize, &resize };
            const LV2_Feature mapFeature { LV2_URID__map, &uridMap };
            const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
            std::vector<const LV2_Feature*> features { &instanceAccess, &parentWindow, &idle };

            if (requests != nullptr)
                features.push_back (&resizeFeature);

            if (options != nullptr)
                features.insert (features.end(), { &mapFeature, &optionsFeature });

            features.push_back (nullptr);
            const auto write = [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};

            return ui->instantiate (ui, plugin->URI, bundlePath.toRawUTF8(), write, nullptr, &widget, features.data());
        }

        // The host's URID for a URI.
        LV2_URID map (const char* uri)  { return uridMap.map (uridMap.handle, uri); }

        // The UI's options interface (null when it has none).
        const LV2_Options_Interface* optionsInterface() const
        {
            return static_cast<const LV2_Options_Interface*> (ui->extension_data (LV2_OPTIONS__interface));
        }

        void closeUi (LV2UI_Handle handle)  { ui->cleanup (handle); }

        // The size of the UI's X window as the X server has it, once it is `expected` (the UI
        // runs while the host calls its idle function), or after 20 seconds.
        juce::Rectangle<int> windowSizeOnceShown (LV2UI_Handle handle, LV2UI_Widget widget, juce::Rectangle<int> expected)
        {
            const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
            Display* display = XOpenDisplay (nullptr);
            juce::Rectangle<int> size;

            for (const auto deadline = juce::Time::getMillisecondCounter() + 20000;
                 display != nullptr && size != expected && juce::Time::getMillisecondCounter() < deadline;)
            {
                if (idle != nullptr)
                    idle->idle (handle);

                ::Window root = 0;
                int x = 0, y = 0;
                unsigned int width = 0, height = 0, border = 0, depth = 0;
                if (XGetGeometry (display, (::Window) (uintptr_t) widget, &root, &x, &y, &width, &height, &border, &depth) != 0)
                    size = { (int) width, (int) height };

                if (size != expected)
                    juce::Thread::sleep (10);
            }

            if (display != nullptr)
                XCloseDisplay (display);
            return size;
        }

    private:
        // URIDs are the URIs' places in this list, from 1.
        std::vector<std::string> uris;
        LV2_URID_Map uridMap { &uris, [] (LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID
                               {
                                   auto& known = *static_cast<std::vector<std::string>*> (handle);
                                   const auto found = std::find (known.begin(), known.end(), uri);
                                   if (found != known.end())
                                       return (LV2_URID) (found - known.begin()) + 1;
                                   known.push_back (uri);
                                   return (LV2_URID) known.size();
                               } };

        const juce::String bundlePath = juce::File (BuildPaths::lv2Bundle).getFullPathName() + "/";
        void* library = nullptr;
        const LV2_Descriptor* plugin = nullptr;
        const LV2UI_Descriptor* ui = nullptr;
        LV2_Handle instance = nullptr;
        juce::Component parent;
        LV2UI_Resize resize { nullptr, [] (LV2UI_Feature_Handle h, int width, int height)
                              {
                                  static_cast<std::vector<juce::Rectangle<int>>*> (h)->push_back ({ width, height });
                                  return 0;
                              } };
    };
}

TEST (HostedLv2, IdentifiesItselfAsAStereoSpatialEffect)
{
    const auto description = HostedLv2::describe();
    EXPECT_EQ (description.fileOrIdentifier, HostedLv2::uri);
    EXPECT_EQ (description.name, "Tovi");
    EXPECT_EQ (description.manufacturerName, "Hollbrink");
    EXPECT_EQ (description.pluginFormatName, "LV2");
    EXPECT_EQ (description.category, "Spatial Plugin");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (HostedLv2, ShowsTheFourParametersAsTheVst3Does)
{
    auto lv2 = HostedLv2::load();
    auto vst3 = HostedPlugin::load();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    EXPECT_EQ (lv2->getParameters().size(), 4);

    for (int i = 0; i < 4; ++i)
    {
        auto* parameter = HostedLv2::parameter (*lv2, HostedLv2::symbols[i]);
        auto* reference = HostedPlugin::parameter (*vst3, vst3Parameters[i].id);
        ASSERT_NE (parameter, nullptr) << HostedLv2::symbols[i];
        ASSERT_NE (reference, nullptr) << vst3Parameters[i].id;

        EXPECT_EQ (parameter->getName (100), vst3Parameters[i].name);
        EXPECT_EQ (parameter->getName (100), reference->getName (100));
        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_FLOAT_EQ (parameter->getValue(), 0.5f);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), reference->getDefaultValue());
        EXPECT_TRUE (parameter->isAutomatable());
    }
}

TEST (HostedLv2, TakesAStereoInputAndGivesAStereoOutput)
{
    auto lv2 = HostedLv2::load();
    ASSERT_NE (lv2, nullptr);

    EXPECT_EQ (lv2->getTotalNumInputChannels(), 2);
    EXPECT_EQ (lv2->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (lv2->setBusesLayout (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (lv2->setBusesLayout (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono())));
    EXPECT_FALSE (lv2->setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
}

TEST (HostedLv2, SoundsExactlyAsTheVst3)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    auto lv2 = HostedLv2::load (rate, blockSize);
    auto vst3 = HostedPlugin::load (rate, blockSize);
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    // Settings made before the start take effect at once; a change while playing glides. (JUCE's
    // LV2 hosting makes a new plug-in instance in prepareToPlay and gives it the ports' saved
    // values, so its controls are set after preparing, before the first block.)
    const std::array<float, 4> start { 0.9f, 0.8f, 1.0f, 0.3f };
    setControls (*vst3, start);
    vst3->prepareToPlay (rate, blockSize);
    lv2->prepareToPlay (rate, blockSize);
    setControls (*lv2, start);

    std::mt19937 rng (11);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
    juce::MidiBuffer midi;
    float worst = 0.0f, difference = 0.0f;

    for (int block = 0; block < 300; ++block)
    {
        if (block == 100)
        {
            setControls (*lv2, { 0.2f, 0.3f, 0.6f, 0.9f });
            setControls (*vst3, { 0.2f, 0.3f, 0.6f, 0.9f });
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                a.setSample (ch, n, noise (rng));
        b.makeCopyOf (a);

        lv2->processBlock (a, midi);
        vst3->processBlock (b, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
            {
                worst = std::max (worst, std::abs (a.getSample (ch, n) - b.getSample (ch, n)));
                difference += std::abs (a.getSample (0, n) - a.getSample (1, n));
            }
    }

    EXPECT_LT (worst, 1e-6f);
    EXPECT_GT (difference, 1.0f);   // the two sides really differ: the effect is at work
    lv2->releaseResources();
    vst3->releaseResources();
}

TEST (HostedLv2, StateRoundTripsAndHoldsTheVst3Record)
{
    const std::array<float, 4> values { 0.1f, 0.2f, 0.7f, 0.95f };

    juce::MemoryBlock saved;
    std::optional<juce::MemoryBlock> vst3Record;
    {
        auto lv2 = HostedLv2::load();
        auto vst3 = HostedPlugin::load();
        ASSERT_NE (lv2, nullptr);
        ASSERT_NE (vst3, nullptr);
        setControls (*vst3, values);

        // The plug-in takes the host's control values at its next block.
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        lv2->prepareToPlay (48000.0, 64);
        setControls (*lv2, values);
        buffer.clear();
        lv2->processBlock (buffer, midi);
        lv2->releaseResources();

        lv2->getStateInformation (saved);
        vst3Record = PluginAccess::componentState (*vst3);
    }

    // The state holds the same record a VST3 host stores.
    const auto lv2Record = HostedLv2::recordInState (saved);
    ASSERT_TRUE (lv2Record.has_value()) << saved.toString();
    ASSERT_TRUE (vst3Record.has_value());
    EXPECT_EQ (lv2Record->getSize(), 49u);
    ASSERT_GE (vst3Record->getSize(), lv2Record->getSize());
    EXPECT_EQ (*lv2Record, juce::MemoryBlock (vst3Record->getData(), lv2Record->getSize()));

    auto restored = HostedLv2::load();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());

    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (valueOf (*restored, i), values[(size_t) i], 1e-6f);

    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again.toString(), saved.toString());
}

TEST (HostedLv2, EditorOpensAsTheLv2UiAsItDoesInTheVst3)
{
    // With the artwork, so the comparison covers the real picture, not only the placeholders.
    installArtwork();
    UserSettings::storeZoom ("100");

    auto lv2 = HostedLv2::load();
    auto vst3 = HostedPlugin::load();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);
    ASSERT_TRUE (lv2->hasEditor());

    juce::Rectangle<int> lv2Bounds, vst3Bounds;
    juce::Image lv2Pixels, vst3Pixels;
    {
        EditorWindow window (*lv2);
        ASSERT_NE (window.editor, nullptr);
        lv2Bounds = window.editor->getScreenBounds();
        lv2Pixels = captureWhenPainted (lv2Bounds);
    }
    {
        EditorWindow window (*vst3);
        ASSERT_NE (window.editor, nullptr);
        vst3Bounds = window.editor->getScreenBounds();
        vst3Pixels = captureWhenPainted (vst3Bounds);
    }

    saveForReview (lv2Pixels, "lv2-ui.png");
    saveForReview (vst3Pixels, "vst3-editor.png");

    EXPECT_EQ (lv2Bounds.getWidth(), vst3Bounds.getWidth());
    EXPECT_EQ (lv2Bounds.getHeight(), vst3Bounds.getHeight());
    EXPECT_GE (lv2Bounds.getWidth(), 100);
    ASSERT_TRUE (lv2Pixels.isValid());
    ASSERT_TRUE (vst3Pixels.isValid());

    // What the LV2 UI shows is the editor with its artwork: the VST3 editor's picture, not an
    // empty window.
    EXPECT_GT (numberOfColours (lv2Pixels), 1000);
    EXPECT_GT (shareOfMatchingPixels (lv2Pixels, vst3Pixels, 8), 0.95);
}

TEST (HostedLv2, ChangesMadeInsideThePluginReachTheHostThroughTheUi)
{
    auto lv2 = HostedLv2::load();
    ASSERT_NE (lv2, nullptr);
    lv2->prepareToPlay (48000.0, 256);
    EditorWindow window (*lv2);
    ASSERT_NE (window.editor, nullptr);

    // Playing: the first block after the start takes every port's value (the plug-in starts on
    // the host's values); later blocks take only what the host changes.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    buffer.clear();
    lv2->processBlock (buffer, midi);

    // A record applied inside the plug-in (as when the editor loads a preset) with no port
    // values beside it: the host learns the new values from the UI, and takes them at its next
    // block.
    const std::array<float, 4> values { 0.25f, 0.75f, 0.125f, 1.0f };
    const auto state = lv2StateWithOnlyTheRecord (record (values));
    lv2->setStateInformation (state.toRawUTF8(), (int) state.getNumBytesAsUTF8());

    // The UI reports them when the host next lets it run (its idle call, 60 times a second).
    const auto reachedTheHost = [&]
    {
        for (int i = 0; i < 4; ++i)
            if (std::abs (valueOf (*lv2, i) - values[(size_t) i]) > 1e-6f)
                return false;
        return true;
    };

    for (const auto deadline = juce::Time::getMillisecondCounter() + 20000;
         ! reachedTheHost() && juce::Time::getMillisecondCounter() < deadline;)
    {
        pumpMessages (20);
        buffer.clear();
        lv2->processBlock (buffer, midi);
    }

    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (valueOf (*lv2, i), values[(size_t) i], 1e-6f) << HostedLv2::symbols[i];
}

TEST (HostedLv2, ASecondUiOnTheSameInstanceIsRefusedWhileTheFirstIsOpen)
{
    // A host that asks for a second UI of one plug-in instance (two views of the same track, or
    // a generic and a custom one) gets none: the instance has one editor, owned by the first UI.
    DirectHost host;
    ASSERT_TRUE (host.isReady());

    LV2UI_Widget firstWidget = nullptr, secondWidget = nullptr;
    const auto first = host.openUi (firstWidget);
    const auto second = host.openUi (secondWidget);

    EXPECT_NE (first, nullptr);
    EXPECT_NE (firstWidget, nullptr);
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (secondWidget, nullptr);

    // Each UI the host got goes; then a new one opens again.
    for (auto handle : { first, second })
        if (handle != nullptr)
            host.closeUi (handle);

    LV2UI_Widget againWidget = nullptr;
    const auto again = host.openUi (againWidget);
    EXPECT_NE (again, nullptr);
    if (again != nullptr)
        host.closeUi (again);
}

//==============================================================================
// The window zoom (75 % to 200 %, chosen in the editor and kept in the user's settings): the LV2
// UI takes the zoomed size in its host, as the VST3 editor does.

TEST (HostedLv2, UiOpensAtTheStoredZoomAsTheVst3EditorDoes)
{
    installArtwork();

    for (const auto* zoom : { "75", "150", "200" })
    {
        UserSettings::storeZoom (zoom);
        const auto expectedWidth = juce::roundToInt (600.0f * (float) juce::String (zoom).getIntValue() / 100.0f);

        const auto lv2 = openAndCapture (HostedLv2::load());
        const auto vst3 = openAndCapture (HostedPlugin::load());
        saveForReview (lv2.pixels, "lv2-ui-zoom-" + juce::String (zoom) + ".png");

        EXPECT_EQ (vst3.size.getWidth(), expectedWidth) << zoom;
        EXPECT_EQ (lv2.size, vst3.size) << zoom;
        EXPECT_GT (shareOfMatchingPixels (lv2.pixels, vst3.pixels, 8), 0.95) << zoom;
    }

    UserSettings::storeZoom ("100");
}

TEST (HostedLv2, UiTakesAZoomChosenWhileItIsOpen)
{
    installArtwork();
    UserSettings::storeZoom ("150");
    const auto vst3 = openAndCapture (HostedPlugin::load());
    ASSERT_EQ (vst3.size.getWidth(), 900);
    UserSettings::storeZoom ("100");

    auto lv2 = HostedLv2::load();
    ASSERT_NE (lv2, nullptr);
    EditorWindow window (*lv2);
    ASSERT_NE (window.editor, nullptr);
    ASSERT_EQ (window.editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (600, 335));
    captureWhenPainted (window.editor->getScreenBounds());

    // Another editor chose 150 %: every open editor takes it from the settings file, and the
    // host's window shows the whole editor at that size.
    UserSettings::storeZoom ("150");
    const auto showsTheVst3Picture = [&]
    {
        return window.editor->getBounds().withZeroOrigin() == vst3.size
            && shareOfMatchingPixels (captureScreen (window.editor->getScreenBounds()), vst3.pixels, 8) > 0.95;
    };

    for (const auto deadline = juce::Time::getMillisecondCounter() + 20000;
         ! showsTheVst3Picture() && juce::Time::getMillisecondCounter() < deadline;)
        pumpMessages (50);

    const auto zoomed = captureScreen (window.editor->getScreenBounds());
    saveForReview (zoomed, "lv2-ui-zoom-chosen-150.png");
    UserSettings::storeZoom ("100");

    EXPECT_EQ (window.editor->getBounds().withZeroOrigin(), vst3.size);
    EXPECT_GT (shareOfMatchingPixels (zoomed, vst3.pixels, 8), 0.95);
}

TEST (HostedLv2, UiTellsTheZoomedSizeWithAndWithoutTheHostsResizeFeature)
{
    UserSettings::storeZoom ("150");

    // With ui:resize the UI asks for the size at once; without it the host reads the size of the
    // UI's window, which is made at that size.
    for (const bool offersResize : { true, false })
    {
        DirectHost host;
        ASSERT_TRUE (host.isReady());

        std::vector<juce::Rectangle<int>> requests;
        LV2UI_Widget widget = nullptr;
        const auto ui = host.openUi (widget, offersResize ? &requests : nullptr);
        ASSERT_NE (ui, nullptr);

        const auto size = host.windowSizeOnceShown (ui, widget, { 900, 503 });
        EXPECT_EQ (size, juce::Rectangle<int> (900, 503)) << "resize offered: " << offersResize;

        if (offersResize)
        {
            ASSERT_FALSE (requests.empty());
            EXPECT_EQ (requests.back(), juce::Rectangle<int> (900, 503));
        }

        host.closeUi (ui);
    }

    UserSettings::storeZoom ("100");
}

//==============================================================================
// The host's scale (ui:scaleFactor, passed by hosts that draw at a scale): the UI is drawn at it
// times the zoom, and asks the host for that size.

TEST (HostedLv2, UiDrawsAtTheScaleFactorTheHostPassesWhenItIsMade)
{
    UserSettings::storeZoom ("150");

    // A value that is no scale (of another type, 0, not a number) leaves the UI at the scale of
    // the test's display, 1.
    const struct { const char* name; float value; bool asFloat; juce::Rectangle<int> size; } cases[] {
        { "2", 2.0f, true, { 1800, 1005 } },
        { "1", 1.0f, true, { 900, 503 } },
        { "2 given as an integer", 2.0f, false, { 900, 503 } },
        { "0", 0.0f, true, { 900, 503 } },
        { "not a number", std::nanf (""), true, { 900, 503 } },
    };

    for (const auto& c : cases)
    {
        DirectHost host;
        ASSERT_TRUE (host.isReady());

        const int32_t asInteger = (int32_t) c.value;
        const LV2_Options_Option options[] {
            { LV2_OPTIONS_INSTANCE, 0, host.map (LV2_UI__scaleFactor), c.asFloat ? (uint32_t) sizeof (float) : (uint32_t) sizeof (int32_t),
              host.map (c.asFloat ? LV2_ATOM__Float : LV2_ATOM__Int), c.asFloat ? (const void*) &c.value : (const void*) &asInteger },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };

        std::vector<juce::Rectangle<int>> requests;
        LV2UI_Widget widget = nullptr;
        const auto ui = host.openUi (widget, &requests, options);
        ASSERT_NE (ui, nullptr) << c.name;

        EXPECT_EQ (host.windowSizeOnceShown (ui, widget, c.size), c.size) << c.name;
        ASSERT_FALSE (requests.empty()) << c.name;
        EXPECT_EQ (requests.back(), c.size) << c.name;

        host.closeUi (ui);
    }

    UserSettings::storeZoom ("100");
}

TEST (HostedLv2, UiTakesANewScaleFactorThroughItsOptionsInterface)
{
    UserSettings::storeZoom ("150");
    DirectHost host;
    ASSERT_TRUE (host.isReady());

    const auto scaleFactor = host.map (LV2_UI__scaleFactor);
    const auto floatType = host.map (LV2_ATOM__Float);
    const float initial = 1.0f;
    const LV2_Options_Option atFirst[] { { LV2_OPTIONS_INSTANCE, 0, scaleFactor, sizeof (float), floatType, &initial },
                                         { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

    std::vector<juce::Rectangle<int>> requests;
    LV2UI_Widget widget = nullptr;
    const auto ui = host.openUi (widget, &requests, atFirst);
    ASSERT_NE (ui, nullptr);
    ASSERT_EQ (host.windowSizeOnceShown (ui, widget, { 900, 503 }), juce::Rectangle<int> (900, 503));

    const auto* options = host.optionsInterface();
    ASSERT_NE (options, nullptr);

    // The host's scale becomes 2: 150 % of it is three times the design size.
    const float twice = 2.0f;
    const LV2_Options_Option newScale[] { { LV2_OPTIONS_INSTANCE, 0, scaleFactor, sizeof (float), floatType, &twice },
                                          { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    EXPECT_EQ (options->set (ui, newScale), (uint32_t) LV2_OPTIONS_SUCCESS);
    EXPECT_EQ (host.windowSizeOnceShown (ui, widget, { 1800, 1005 }), juce::Rectangle<int> (1800, 1005));
    EXPECT_EQ (requests.back(), juce::Rectangle<int> (1800, 1005));

    // An option the UI does not take, and a scale that is none, change nothing and say so.
    const float none = -1.0f;
    const LV2_Options_Option unknown[] { { LV2_OPTIONS_INSTANCE, 0, host.map (LV2_UI__updateRate), sizeof (float), floatType, &twice },
                                         { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    const LV2_Options_Option noScale[] { { LV2_OPTIONS_INSTANCE, 0, scaleFactor, sizeof (float), floatType, &none },
                                         { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    EXPECT_EQ (options->set (ui, unknown), (uint32_t) LV2_OPTIONS_ERR_BAD_KEY);
    EXPECT_EQ (options->set (ui, noScale), (uint32_t) LV2_OPTIONS_ERR_BAD_VALUE);
    EXPECT_EQ (host.windowSizeOnceShown (ui, widget, { 1800, 1005 }), juce::Rectangle<int> (1800, 1005));

    host.closeUi (ui);
    UserSettings::storeZoom ("100");
}

TEST (HostedLv2, UiFollowsTheScaleOfJucesLv2Hosting)
{
    // JUCE's LV2 hosting hands its editor's scale to the UI through the UI's options interface;
    // its window takes the UI's size, and shows what the VST3's editor shows at that scale.
    installArtwork();
    UserSettings::storeZoom ("100");

    auto vst3 = HostedPlugin::load();
    ASSERT_NE (vst3, nullptr);
    EditorWindow vst3Window (*vst3);
    ASSERT_NE (vst3Window.editor, nullptr);
    vst3Window.editor->setScaleFactor (2.0f);
    pumpMessages (200);
    const auto vst3Pixels = captureWhenPainted (vst3Window.editor->getScreenBounds());

    auto lv2 = HostedLv2::load();
    ASSERT_NE (lv2, nullptr);
    EditorWindow window (*lv2);
    ASSERT_NE (window.editor, nullptr);
    window.editor->setScaleFactor (2.0f);

    const auto showsTheVst3Picture = [&]
    {
        return window.editor->getBounds().withZeroOrigin() == juce::Rectangle<int> (1200, 670)
            && shareOfMatchingPixels (captureScreen (window.editor->getScreenBounds()), vst3Pixels, 8) > 0.95;
    };

    for (const auto deadline = juce::Time::getMillisecondCounter() + 20000;
         ! showsTheVst3Picture() && juce::Time::getMillisecondCounter() < deadline;)
        pumpMessages (50);

    const auto scaled = captureScreen (window.editor->getScreenBounds());
    saveForReview (scaled, "lv2-ui-host-scale-2.png");
    EXPECT_EQ (window.editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (1200, 670));
    EXPECT_GT (shareOfMatchingPixels (scaled, vst3Pixels, 8), 0.95);
}
