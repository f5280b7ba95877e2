// The LV2 UI taken down by a host: whatever the host has already done to its own windows, the
// plug-in's X requests raise no X error in the host's process (GTK hosts end the process on one).

#include "BuildPaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <utility>

#include <X11/Xlib.h>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    std::vector<int> errorCodes;

    int recordError (Display*, XErrorEvent* error)
    {
        errorCodes.push_back (error->error_code);
        return 0;
    }
}

// A host whose window went before it took the UI down (the parent window destroyed first, by the
// host or along with its own top-level window): the UI's window is gone with it. GTK hosts may run
// their idle callbacks a few more times in between, while the editor goes on repainting what the
// host changes. A host that does not offer the idle interface leaves the editor to the plug-in's
// own message thread, which repaints whenever it likes.
TEST (Lv2UiTeardown, AfterTheHostsWindowIsGoneRaisesNoXError)
{
    for (const auto& [offersIdle, idlesAfterTheWindowWent] : { std::pair (true, 0), std::pair (true, 40), std::pair (false, 40) })
    {
        SCOPED_TRACE ((offersIdle ? "with ui:idleInterface, " : "without ui:idleInterface, ") + std::to_string (idlesAfterTheWindowWent));

        void* library = dlopen (juce::File (BuildPaths::lv2Bundle).getChildFile ("Tovi.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();

        const auto* plugin = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor")) (0);
        const auto* ui = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor")) (0);
        ASSERT_NE (plugin, nullptr);
        ASSERT_NE (ui, nullptr);

        const auto bundlePath = juce::File (BuildPaths::lv2Bundle).getFullPathName() + "/";
        const LV2_Feature* noFeatures[] = { nullptr };
        const auto instance = plugin->instantiate (plugin, 48000.0, bundlePath.toRawUTF8(), noFeatures);
        ASSERT_NE (instance, nullptr);

        // The Pan port, which the host moves while the window goes.
        float pan = 0.5f;
        plugin->connect_port (instance, 4, &pan);

        // The host's window, on the host's own X connection.
        auto* display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        const auto parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 600, 335, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);

        // X errors go to one handler per process, the host's, set before it opens any UI: here
        // one that notes them.
        errorCodes.clear();
        const auto previous = XSetErrorHandler (recordError);

        const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, instance };
        const LV2_Feature parentWindow { LV2_UI__parent, reinterpret_cast<void*> (parent) };
        const LV2_Feature idle { LV2_UI__idleInterface, nullptr };
        const LV2_Feature* withIdle[] = { &instanceAccess, &parentWindow, &idle, nullptr };
        const LV2_Feature* withoutIdle[] = { &instanceAccess, &parentWindow, nullptr };
        const auto uiFeatures = offersIdle ? withIdle : withoutIdle;
        const auto write = [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};

        LV2UI_Widget widget = nullptr;
        const auto handle = ui->instantiate (ui, plugin->URI, bundlePath.toRawUTF8(), write, nullptr, &widget, uiFeatures);
        ASSERT_NE (handle, nullptr);

        const auto* idleInterface = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
        ASSERT_NE (idleInterface, nullptr);
        for (int i = 0; i < 20; ++i)
        {
            if (offersIdle)
                idleInterface->idle (handle);
            juce::Thread::sleep (5);
        }

        XDestroyWindow (display, parent);
        XSync (display, False);

        for (int i = 0; i < idlesAfterTheWindowWent; ++i)
        {
            pan = (float) (i % 10) / 10.0f;
            plugin->run (instance, 0);
            if (offersIdle)
                idleInterface->idle (handle);
            juce::Thread::sleep (5);   // the editor's poll timer runs on real time
        }

        ui->cleanup (handle);
        XSync (display, False);
        XSetErrorHandler (previous);

        EXPECT_TRUE (errorCodes.empty()) << errorCodes.size() << " X errors, the first " << errorCodes.front();

        plugin->cleanup (instance);
        XCloseDisplay (display);
        dlclose (library);
    }
}
