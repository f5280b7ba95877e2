// The LV2 UI in the hands of the hosts it meets on Linux: instantiated with the features each of
// them passes (Qtractor 0.9.31, jalv 1.6.6, Ardour 7.3 and MusE 4.1: their own features and those
// suil adds for an X11 UI in a GTK host) and driven as each drives it, and in a host that neither
// offers nor calls the idle interface. In each, the editor opens and paints, a knob follows a drag
// through the X server, and the host hears of the window's size and of the edit on its own thread.

#include "BuildPaths.h"
#include "tests/host/HostedEditorWindow.h"
#include "tests/support/TestOutput.h"
#include "tests/support/UserSettings.h"

#include <gtest/gtest.h>

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/data-access/data-access.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
    const char* const externalUiHost = "http://kxstudio.sf.net/ns/lv2ext/external-ui#Host";
    const char* const externalUiDeprecated = "http://lv2plug.in/ns/extensions/ui#external";
    const char* const programsHost = "http://lv2plug.in/ns/ext/programs#Host";
    const char* const stateChanged = "http://lv2plug.in/ns/ext/state#StateChanged";
    const char* const loadDefaultState = "http://lv2plug.in/ns/ext/state#loadDefaultState";

    // A host as the UI meets it: the features it passes to the UI's instantiate, and whether it
    // calls the UI's idle function (found through extension_data) about 30 times a second.
    struct HostProfile
    {
        const char* name;
        std::vector<const char*> features;
        bool callsIdle;
    };

    void PrintTo (const HostProfile& host, std::ostream* out)  { *out << host.name; }

    const HostProfile hosts[] {
        // Qtractor calls the idle interface without offering it as a feature.
        { "qtractor", { LV2_UI__parent, LV2_INSTANCE_ACCESS_URI, LV2_DATA_ACCESS_URI, LV2_UI__resize, LV2_URID__map,
                        LV2_URID__unmap, LV2_UI__touch, LV2_UI__requestValue, LV2_OPTIONS__options, externalUiHost,
                        externalUiDeprecated }, true },
        { "jalv", { LV2_URID__map, LV2_URID__unmap, LV2_INSTANCE_ACCESS_URI, LV2_DATA_ACCESS_URI, LV2_LOG__log,
                    LV2_UI__parent, LV2_OPTIONS__options, LV2_UI__idleInterface, LV2_UI__requestValue, LV2_UI__resize,
                    LV2_UI__portMap, LV2_UI__portSubscribe }, true },
        { "ardour", { LV2_URID__map, LV2_URID__unmap, LV2_LOG__log, LV2_OPTIONS__options, LV2_WORKER__schedule,
                      LV2_STATE__makePath, LV2_BUF_SIZE__boundedBlockLength, LV2_INSTANCE_ACCESS_URI, LV2_DATA_ACCESS_URI,
                      LV2_UI__parent, LV2_UI__resize, LV2_UI__idleInterface, LV2_UI__touch, LV2_UI__portMap,
                      LV2_UI__portSubscribe }, true },
        { "muse", { LV2_URID__map, LV2_URID__unmap, LV2_BUF_SIZE__boundedBlockLength, LV2_BUF_SIZE__fixedBlockLength,
                    LV2_BUF_SIZE__powerOf2BlockLength, LV2_UI__parent, LV2_INSTANCE_ACCESS_URI, externalUiHost,
                    externalUiDeprecated, LV2_WORKER__schedule, LV2_UI__idleInterface, LV2_OPTIONS__options,
                    LV2_UI__resize, LV2_UI__requestValue, programsHost, LV2_LOG__log, LV2_STATE__mapPath, stateChanged,
                    loadDefaultState, LV2_DATA_ACCESS_URI }, true },
        { "no-idle-host", { LV2_UI__parent, LV2_INSTANCE_ACCESS_URI, LV2_URID__map }, false },
    };

    // One call of the UI into the host.
    struct HostCall
    {
        enum class Kind { write, touch, resize } kind;
        uint32_t port = 0;
        float value = 0.0f;          // write: the value; touch: 1 grabbed, 0 released
        int width = 0, height = 0;   // resize
        std::thread::id thread;
    };

    // The host's side: Tovi.so loaded as a host loads it, one plug-in instance, a window of the
    // host's own (on its own X connection) as the UI's parent, and every feature a profile may
    // name, with data where hosts pass data. The UI reads only the parent window, the instance,
    // ui:resize and ui:touch, and whether ui:idleInterface is there.
    class Host
    {
    public:
        explicit Host (const HostProfile& p)
            : profile (p),
              library (dlopen (juce::File (BuildPaths::lv2Bundle).getChildFile ("Tovi.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL)),
              display (XOpenDisplay (nullptr))
        {
            if (library == nullptr || display == nullptr)
                return;

            plugin = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor")) (0);
            ui = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor")) (0);
            const LV2_Feature map { LV2_URID__map, &uridMap };
            const LV2_Feature* pluginFeatures[] = { &map, nullptr };
            instance = plugin->instantiate (plugin, 48000.0, bundlePath.toRawUTF8(), pluginFeatures);

            parent = XCreateSimpleWindow (display, DefaultRootWindow (display), windowPosition.x, windowPosition.y, 600, 335, 0, 0, 0);
            XMapWindow (display, parent);
            XSync (display, False);
        }

        ~Host()
        {
            if (handle != nullptr)
                ui->cleanup (handle);
            if (instance != nullptr)
                plugin->cleanup (instance);
            if (display != nullptr)
            {
                XDestroyWindow (display, parent);
                XCloseDisplay (display);
            }
            if (library != nullptr)
                dlclose (library);
        }

        bool isReady() const noexcept  { return instance != nullptr && ui != nullptr; }

        bool openUi()
        {
            const std::map<std::string, const void*> data {
                { LV2_INSTANCE_ACCESS_URI, instance },
                { LV2_DATA_ACCESS_URI, &dataAccess },
                { LV2_UI__parent, reinterpret_cast<void*> (parent) },
                { LV2_UI__resize, &resize },
                { LV2_UI__touch, &touch },
                { LV2_UI__requestValue, &requestValue },
                { LV2_UI__portMap, &portMap },
                { LV2_URID__map, &uridMap },
                { LV2_URID__unmap, &uridUnmap },
                { LV2_OPTIONS__options, options },
                { LV2_LOG__log, &log },
                { LV2_WORKER__schedule, &worker },
                { LV2_STATE__makePath, &makePath },
                { LV2_STATE__mapPath, &mapPath },
                { externalUiHost, &externalUi },
                { externalUiDeprecated, &externalUi },
            };

            std::vector<LV2_Feature> features;
            for (const auto* uri : profile.features)
            {
                const auto found = data.find (uri);
                features.push_back ({ uri, found != data.end() ? const_cast<void*> (found->second) : nullptr });
            }

            std::vector<const LV2_Feature*> list;
            for (const auto& feature : features)
                list.push_back (&feature);
            list.push_back (nullptr);

            handle = ui->instantiate (ui, plugin->URI, bundlePath.toRawUTF8(),
                                      [] (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
                                      {
                                          if (format == 0 && size == sizeof (float))
                                              static_cast<Host*> (controller)->record (HostCall::Kind::write, port, *static_cast<const float*> (buffer));
                                      },
                                      this, &widget, list.data());
            idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
            return handle != nullptr && widget != nullptr;
        }

        // Lets the host run for `milliseconds`: its UI thread calls the UI's idle function, for a
        // host that does, 30 times a second.
        void run (int milliseconds)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
            do
            {
                if (profile.callsIdle && idle != nullptr)
                    idle->idle (handle);
                juce::Thread::sleep (33);
            }
            while (juce::Time::getMillisecondCounter() < end);
        }

        bool runUntil (const std::function<bool()>& condition, int timeoutMs)
        {
            for (const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
                 juce::Time::getMillisecondCounter() < deadline;)
            {
                if (condition())
                    return true;
                run (0);
            }
            return condition();
        }

        // What the X server shows of the UI's window.
        juce::Image shot() const
        {
            return grabScreenArea (display, { windowPosition.x, windowPosition.y, 600, 335 });
        }

        // A drag of the pointer by a hand, through the X server, while the host runs.
        void drag (juce::Point<int> from, juce::Point<int> to)
        {
            const auto move = [this] (juce::Point<int> p)
            {
                XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
                XSync (display, False);
                run (40);
            };

            move (windowPosition + from);
            XTestFakeButtonEvent (display, 1, True, CurrentTime);
            XSync (display, False);
            run (40);

            for (int step = 1; step <= 10; ++step)
                move (windowPosition + from + (to - from) * step / 10);

            XTestFakeButtonEvent (display, 1, False, CurrentTime);
            XSync (display, False);
            run (100);
        }

        std::vector<HostCall> calls;
        const std::thread::id hostThread = std::this_thread::get_id();

    private:
        void record (HostCall::Kind kind, uint32_t port, float value, int width = 0, int height = 0)
        {
            calls.push_back ({ kind, port, value, width, height, std::this_thread::get_id() });
        }

        static LV2_URID mapUri (LV2_URID_Map_Handle h, const char* uri)
        {
            auto& uris = *static_cast<std::vector<std::string>*> (h);
            for (size_t i = 0; i < uris.size(); ++i)
                if (uris[i] == uri)
                    return (LV2_URID) i + 1;
            uris.push_back (uri);
            return (LV2_URID) uris.size();
        }

        static const char* unmapUri (LV2_URID_Unmap_Handle h, LV2_URID urid)
        {
            auto& uris = *static_cast<std::vector<std::string>*> (h);
            return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
        }

        static int logPrintf (LV2_Log_Handle, LV2_URID, const char*, ...) { return 0; }

        const HostProfile& profile;
        const juce::String bundlePath = juce::File (BuildPaths::lv2Bundle).getFullPathName() + "/";
        const juce::Point<int> windowPosition { 40, 40 };
        void* library = nullptr;
        Display* display = nullptr;
        ::Window parent = 0;
        const LV2_Descriptor* plugin = nullptr;
        const LV2UI_Descriptor* ui = nullptr;
        LV2_Handle instance = nullptr;
        LV2UI_Handle handle = nullptr;
        LV2UI_Widget widget = nullptr;
        const LV2UI_Idle_Interface* idle = nullptr;

        std::vector<std::string> uris;
        LV2_URID_Map uridMap { &uris, mapUri };
        LV2_URID_Unmap uridUnmap { &uris, unmapUri };
        LV2_Extension_Data_Feature dataAccess { [] (const char*) -> const void* { return nullptr; } };
        LV2UI_Resize resize { this, [] (LV2UI_Feature_Handle h, int width, int height)
                              {
                                  static_cast<Host*> (h)->record (HostCall::Kind::resize, 0, 0.0f, width, height);
                                  return 0;
                              } };
        LV2UI_Touch touch { this, [] (LV2UI_Feature_Handle h, uint32_t port, bool grabbed)
                            { static_cast<Host*> (h)->record (HostCall::Kind::touch, port, grabbed ? 1.0f : 0.0f); } };
        LV2UI_Request_Value requestValue { this, [] (LV2UI_Feature_Handle, LV2_URID, LV2_URID, const LV2_Feature* const*)
                                           { return LV2UI_REQUEST_VALUE_ERR_UNSUPPORTED; } };
        LV2UI_Port_Map portMap { this, [] (LV2UI_Feature_Handle, const char* symbol) -> uint32_t
                                 {
                                     const std::string s (symbol);
                                     return s == "pan" ? 4 : s == "rolloff" ? 5 : s == "size" ? 6 : s == "crossover_freq" ? 7 : LV2UI_INVALID_PORT_INDEX;
                                 } };
        LV2_Options_Option options[1] { { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        LV2_Log_Log log { this, logPrintf, [] (LV2_Log_Handle, LV2_URID, const char*, va_list) { return 0; } };
        LV2_Worker_Schedule worker { this, [] (LV2_Worker_Schedule_Handle, uint32_t, const void*) { return LV2_WORKER_ERR_UNKNOWN; } };
        LV2_State_Make_Path makePath { this, [] (LV2_State_Make_Path_Handle, const char* path) { return strdup (path); } };
        LV2_State_Map_Path mapPath { this, [] (LV2_State_Map_Path_Handle, const char* path) { return strdup (path); },
                                     [] (LV2_State_Map_Path_Handle, const char* path) { return strdup (path); } };
        struct { void (*closed) (LV2UI_Controller); const char* title; } externalUi { [] (LV2UI_Controller) {}, "Tovi" };
    };

    // Knobs of the editor's design area (zoom 100 %).
    const juce::Point<int> sizeKnobCentre { 64, 128 };
    const juce::Rectangle<int> sizeKnobArea { 32, 96, 64, 64 };
    constexpr uint32_t sizePort = 6;

    struct Lv2UiInHost : ::testing::TestWithParam<HostProfile>
    {
        void SetUp() override
        {
            HostedEditor::installProductData();
            UserSettings::storeZoom ("100");
        }
    };
}

TEST_P (Lv2UiInHost, OpensPaintsAndTakesAnEditCallingTheHostOnlyFromItsThread)
{
    Host host (GetParam());
    ASSERT_TRUE (host.isReady());
    ASSERT_TRUE (host.openUi()) << "the UI refused the features of " << GetParam().name;

    // The editor of a new instance, painted as the project's screenshot program paints it.
    const auto reference = HostedEditor::referencePicture (1.0f);
    ASSERT_TRUE (reference.isValid());
    const auto painted = host.runUntil ([&] { return HostedEditor::countDifferences (reference, host.shot(), 3) == 0; }, 30000);
    const auto shot = host.shot();
    HostedEditor::writeScreenshot (shot, juce::String ("lv2-ui-in-") + GetParam().name + ".png");
    EXPECT_TRUE (painted) << HostedEditor::countDifferences (reference, shot, 3) << " pixels differ from the editor's picture";

    // A hand drags the Size knob up: the knob turns on the screen.
    host.drag (sizeKnobCentre, sizeKnobCentre - juce::Point<int> (0, 30));
    const auto knob = sizeKnobArea;
    EXPECT_TRUE (host.runUntil ([&] { return HostedEditor::countDifferences (reference, host.shot(), 3, knob) > 100; }, 10000))
        << "the Size knob did not turn";
    HostedEditor::writeScreenshot (host.shot(), juce::String ("lv2-ui-in-") + GetParam().name + "-dragged.png");

    // A host that lets the UI run hears of the edit: its start and end where it offers ui:touch,
    // and the new value in between.
    const auto isEdit = [] (const HostCall& call, HostCall::Kind kind) { return call.kind == kind && call.port == sizePort; };
    if (GetParam().callsIdle)
    {
        EXPECT_TRUE (host.runUntil ([&]
        {
            return std::any_of (host.calls.begin(), host.calls.end(), [&] (auto& c) { return isEdit (c, HostCall::Kind::write) && c.value > 0.6f; });
        }, 10000)) << "no new Size value reached the host";

        const auto offersTouch = std::find_if (GetParam().features.begin(), GetParam().features.end(),
                                               [] (const char* uri) { return std::strcmp (uri, LV2_UI__touch) == 0; })
                                 != GetParam().features.end();
        if (offersTouch)
        {
            std::vector<float> touches;
            for (const auto& call : host.calls)
                if (isEdit (call, HostCall::Kind::touch))
                    touches.push_back (call.value);
            EXPECT_EQ (touches, (std::vector<float> { 1.0f, 0.0f }));
        }
    }

    // The window's size, asked where the host offers ui:resize.
    const auto offersResize = std::find_if (GetParam().features.begin(), GetParam().features.end(),
                                            [] (const char* uri) { return std::strcmp (uri, LV2_UI__resize) == 0; })
                              != GetParam().features.end();
    const auto resizeCall = std::find_if (host.calls.begin(), host.calls.end(), [] (auto& c) { return c.kind == HostCall::Kind::resize; });
    if (offersResize)
    {
        ASSERT_NE (resizeCall, host.calls.end());
        EXPECT_EQ (resizeCall->width, 600);
        EXPECT_EQ (resizeCall->height, 335);
    }

    for (const auto& call : host.calls)
        EXPECT_EQ (call.thread, host.hostThread) << "a call of kind " << (int) call.kind << " came from another thread";
}

INSTANTIATE_TEST_SUITE_P (FeaturesOfEachHost, Lv2UiInHost, ::testing::ValuesIn (hosts),
                          [] (const ::testing::TestParamInfo<HostProfile>& parameter)
                          {
                              auto name = std::string (parameter.param.name);
                              name.erase (std::remove (name.begin(), name.end(), '-'), name.end());
                              return name;
                          });
