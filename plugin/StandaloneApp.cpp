// The standalone app: the plug-in's processor and editor in a window of their own, on the audio
// device the user chooses (JUCE's standalone window and its audio settings), with one change to
// JUCE's own app: the audio input is heard from the start.
//
// JUCE's standalone wrapper mutes the input until the user unmutes it, with a notice above the
// editor, to keep a synthesizer's microphone input from feeding back through the speakers. Tovi
// is an effect: the input is what the user wants to hear through it. So the app starts with the
// input unmuted; the setting "Mute audio input" in the audio settings stays, and a user who mutes
// the input there finds it muted (with the notice) at the next start too.

#include <juce_core/system/juce_TargetPlatform.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
    // JUCE's key for the mute setting, and the app's note that it has given the setting its own
    // default. A settings file without the note gets the input heard: a muted setting there is
    // JUCE's own default, which its window saves on quitting as if the user had chosen it.
    constexpr const char* muteInputKey = "shouldMuteInput";
    constexpr const char* inputDefaultKey = "inputHeardByDefault";

    class StandaloneApp : public juce::JUCEApplication
    {
    public:
        StandaloneApp()
        {
            // Where JUCE's standalone app keeps its settings: ~/.config/Tovi.settings.
            juce::PropertiesFile::Options options;
            options.applicationName = getApplicationName();
            options.filenameSuffix = ".settings";
            options.osxLibrarySubFolder = "Application Support";
            options.folderName = "~/.config";
            properties.setStorageParameters (options);
        }

        const juce::String getApplicationName() override  { return JucePlugin_Name; }
        const juce::String getApplicationVersion() override  { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override  { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            auto* settings = properties.getUserSettings();

            if (! settings->getBoolValue (inputDefaultKey, false))
            {
                settings->setValue (muteInputKey, false);
                settings->setValue (inputDefaultKey, true);
                settings->saveIfNeeded();
            }

            window = std::make_unique<juce::StandaloneFilterWindow> (
                getApplicationName(),
                juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                settings, false);
            window->setVisible (true);
        }

        void shutdown() override
        {
            window = nullptr;
            properties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            if (window != nullptr)
                window->pluginHolder->savePluginState();

            // A dialogue still open (the audio settings) closes first; then the app quits.
            if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            {
                juce::Timer::callAfterDelay (100, []
                {
                    if (auto* app = juce::JUCEApplicationBase::getInstance())
                        app->systemRequestedQuit();
                });
            }
            else
            {
                quit();
            }
        }

    private:
        juce::ApplicationProperties properties;
        std::unique_ptr<juce::StandaloneFilterWindow> window;
    };
}

// JUCE's standalone wrapper starts the app this makes (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP).
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()  { return new StandaloneApp(); }
