// The two functions an LV2 host looks up in Tovi.so: the plug-in's descriptor and its UI's.

#include "lv2/Lv2Plugin.h"
#include "lv2/Lv2Features.h"
#include "lv2/Lv2Ui.h"
#include "lv2/Lv2XErrorTrap.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstring>

namespace
{
    const void* featureData (const LV2_Feature* const* features, const char* uri)
    {
        const auto* feature = findLv2Feature (features, uri);
        return feature != nullptr ? feature->data : nullptr;
    }

    bool hasFeature (const LV2_Feature* const* features, const char* uri)
    {
        return findLv2Feature (features, uri) != nullptr;
    }

    Lv2Plugin* plugin (LV2_Handle handle) { return static_cast<Lv2Plugin*> (handle); }
    Lv2Ui* ui (LV2UI_Handle handle) { return static_cast<Lv2Ui*> (handle); }

    const LV2_State_Interface stateInterface {
        [] (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
        { return plugin (instance)->save (store, handle); },
        [] (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
        { return plugin (instance)->restore (retrieve, handle); }
    };

    const LV2_Descriptor pluginDescriptor {
        Lv2Ports::pluginUri,
        [] (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features) -> LV2_Handle
        { return new Lv2Plugin (sampleRate, features); },
        [] (LV2_Handle instance, uint32_t port, void* data) { plugin (instance)->connectPort (port, data); },
        [] (LV2_Handle instance) { plugin (instance)->activate(); },
        [] (LV2_Handle instance, uint32_t numSamples) { plugin (instance)->run (numSamples); },
        [] (LV2_Handle instance) { plugin (instance)->deactivate(); },
        [] (LV2_Handle instance) { delete plugin (instance); },
        [] (const char* uri) -> const void*
        { return std::strcmp (uri, LV2_STATE__interface) == 0 ? &stateInterface : nullptr; }
    };

    // The editor draws while the host's idle calls run JUCE's messages; the host's window may have
    // gone already (see Lv2XErrorTrap).
    const LV2UI_Idle_Interface idleInterface {
        [] (LV2UI_Handle handle)
        {
            const Lv2XErrorTrap trap;
            return ui (handle)->idle();
        }
    };

    // A host changes the UI's scale (ui:scaleFactor) through it. The UI has no option to tell.
    // A new scale resizes the editor, so the host's UI thread is JUCE's message thread for the
    // call also where the host does not drive the UI (JUCE's own message thread waits meanwhile).
    const LV2_Options_Interface uiOptionsInterface {
        [] (LV2_Handle, LV2_Options_Option*) -> uint32_t { return LV2_OPTIONS_ERR_BAD_KEY; },
        [] (LV2_Handle handle, const LV2_Options_Option* options) -> uint32_t
        {
            const Lv2XErrorTrap trap;
            const Lv2UiEventLoop loop;
            return ui (handle)->setOptions (options);
        }
    };

    // The UI needs the plug-in instance itself (its editor works on the processor) and a parent
    // window to live in; without either it does not start. Everything else a host offers is
    // optional: ui:idleInterface says that the host will call idle() (see Lv2Ui for a host that
    // does not say so).
    LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char*,
                                LV2UI_Write_Function write, LV2UI_Controller controller,
                                LV2UI_Widget* widget, const LV2_Feature* const* features)
    {
        auto* instance = static_cast<Lv2Plugin*> (const_cast<void*> (featureData (features, LV2_INSTANCE_ACCESS_URI)));
        void* parent = const_cast<void*> (featureData (features, LV2_UI__parent));

        if (pluginUri == nullptr || std::strcmp (pluginUri, Lv2Ports::pluginUri) != 0
            || instance == nullptr || parent == nullptr)
            return nullptr;

        const Lv2Ui::Host host { write, controller, parent,
                                 static_cast<const LV2UI_Resize*> (featureData (features, LV2_UI__resize)),
                                 static_cast<const LV2UI_Touch*> (featureData (features, LV2_UI__touch)),
                                 static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map)),
                                 static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options)),
                                 hasFeature (features, LV2_UI__idleInterface) };

        const Lv2XErrorTrap trap;
        Lv2Ui* made = nullptr;
        {
            // The host's UI thread is JUCE's message thread while the UI's window is made (and,
            // where the host drives the UI, from then on).
            const Lv2UiEventLoop loop;
            auto created = std::make_unique<Lv2Ui> (*instance->processor, host);
            *widget = created->widget();
            if (*widget == nullptr)
                return nullptr;
            made = created.release();
        }

        // The window's size, asked of the host from its own thread.
        made->callHost();
        return made;
    }

    const LV2UI_Descriptor uiDescriptor {
        Lv2Ports::uiUri,
        instantiateUi,
        [] (LV2UI_Handle handle)
        {
            // The host may have destroyed the parent window first, and the UI's window with it.
            const Lv2UiEventLoop loop;
            const Lv2XErrorTrap trap (Lv2XErrorTrap::Exit::afterTheServerAnswered);
            delete ui (handle);
        },
        [] (LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
        {
            const Lv2XErrorTrap trap;
            ui (handle)->portEvent (port, bufferSize, format, buffer);
        },
        [] (const char* uri) -> const void*
        {
            if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
                return &idleInterface;

            return std::strcmp (uri, LV2_OPTIONS__interface) == 0 ? &uiOptionsInterface : nullptr;
        }
    };
}

extern "C"
{
    LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
    {
        return index == 0 ? &pluginDescriptor : nullptr;
    }

    LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
    {
        return index == 0 ? &uiDescriptor : nullptr;
    }
}
