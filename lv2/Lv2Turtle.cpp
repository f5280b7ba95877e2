#include "lv2/Lv2Turtle.h"

#include "lv2/Lv2Ports.h"

namespace Lv2Turtle
{
    namespace
    {
        const char* const prefixes =
            "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
            "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
            "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
            "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
            "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
            "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
            "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n"
            "\n";

        juce::String uri (const char* text) { return "<" + juce::String (text) + ">"; }

        // A decimal Turtle literal: always with a point, never in exponent form ("0.5", "1.0").
        juce::String decimal (float value)
        {
            const auto text = juce::String (value, 6).trimCharactersAtEnd ("0");
            return text.endsWithChar ('.') ? text + "0" : text;
        }

        juce::String groupUri (bool input) { return uri ((juce::String (Lv2Ports::pluginUri) + (input ? "#input" : "#output")).toRawUTF8()); }

        // LV2 versions have only a minor and a micro part, and hosts flag a minor version that is
        // 0 or odd as an unstable development build. The release "major.minor.patch" becomes the
        // minor version 2 x (1000 x major + minor), even, not 0 and growing with every release, and
        // the micro version patch: "1.0.2" is 2000.2.
        juce::String version()
        {
            const auto parts = juce::StringArray::fromTokens (JucePlugin_VersionString, ".", "");
            const auto minor = 2 * (1000 * parts[0].getIntValue() + parts[1].getIntValue());
            return "    lv2:minorVersion " + juce::String (minor) + " ;\n"
                   "    lv2:microVersion " + juce::String (parts[2].getIntValue()) + " ;\n";
        }

        juce::String audioPort (const Lv2Ports::AudioPort& port)
        {
            return "        a lv2:AudioPort , " + juce::String (port.isInput ? "lv2:InputPort" : "lv2:OutputPort") + " ;\n"
                   "        lv2:index " + juce::String (port.index) + " ;\n"
                   "        lv2:symbol \"" + port.symbol + "\" ;\n"
                   "        lv2:name \"" + port.name + "\" ;\n"
                   "        pg:group " + groupUri (port.isInput) + " ;\n"
                   "        lv2:designation " + (port.index == Lv2Ports::inputLeft || port.index == Lv2Ports::outputLeft ? "pg:left" : "pg:right") + " ;\n";
        }

        juce::String controlPort (const ParameterDefinition& parameter)
        {
            return "        a lv2:ControlPort , lv2:InputPort ;\n"
                   "        lv2:index " + juce::String (Lv2Ports::controlPort (parameter.index)) + " ;\n"
                   "        lv2:symbol \"" + Lv2Ports::controlSymbols[(size_t) parameter.index] + "\" ;\n"
                   "        lv2:name \"" + parameter.name + "\" ;\n"
                   "        lv2:default " + decimal (parameter.defaultValue) + " ;\n"
                   "        lv2:minimum " + decimal (parameter.minimum) + " ;\n"
                   "        lv2:maximum " + decimal (parameter.maximum) + " ;\n";
        }

        juce::String portGroup (bool input)
        {
            return groupUri (input) + "\n"
                   "    a pg:StereoGroup , " + (input ? "pg:InputGroup" : "pg:OutputGroup") + " ;\n"
                   "    lv2:symbol \"" + (input ? "input" : "output") + "\" ;\n"
                   "    rdfs:label \"" + (input ? "Input" : "Output") + "\" .\n\n";
        }
    }

    juce::String manifest()
    {
        return juce::String ("@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "\n")
             + uri (Lv2Ports::pluginUri) + "\n"
               "    a lv2:Plugin ;\n"
               "    lv2:binary <" + Lv2Ports::binaryName + "> ;\n"
               "    rdfs:seeAlso <" + pluginFileName + "> .\n"
               "\n"
             + uri (Lv2Ports::uiUri) + "\n"
               "    a ui:X11UI ;\n"
               "    lv2:binary <" + Lv2Ports::binaryName + "> ;\n"
               "    rdfs:seeAlso <" + pluginFileName + "> .\n";
    }

    juce::String plugin()
    {
        juce::StringArray ports;
        for (const auto& port : Lv2Ports::audioPorts)
            ports.add (audioPort (port));
        for (const auto& parameter : parameterTable)
            ports.add (controlPort (parameter));

        return juce::String (prefixes)
             + portGroup (true)
             + portGroup (false)
             + uri (Lv2Ports::pluginUri) + "\n"
               "    a lv2:Plugin , lv2:SpatialPlugin , doap:Project ;\n"
               "    doap:name \"" JucePlugin_Name "\" ;\n"
               "    rdfs:comment \"" JucePlugin_Desc "\" ;\n"
               "    doap:license <http://opensource.org/licenses/GPL-3.0> ;\n"
               "    doap:maintainer [\n"
               "        a foaf:Organization ;\n"
               "        foaf:name \"" JucePlugin_Manufacturer "\" ;\n"
               "        foaf:homepage <" JucePlugin_ManufacturerWebsite "> ;\n"
               "    ] ;\n"
             + version()
             + "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
               "    lv2:extensionData state:interface ;\n"
               "    ui:ui " + uri (Lv2Ports::uiUri) + " ;\n"
               "    pg:mainInput " + groupUri (true) + " ;\n"
               "    pg:mainOutput " + groupUri (false) + " ;\n"
               "    lv2:port [\n"
             + ports.joinIntoString ("    ] , [\n")
             + "    ] .\n"
               "\n"
             + uri (Lv2Ports::uiUri) + "\n"
               "    a ui:X11UI ;\n"
               "    lv2:requiredFeature ui:parent , ui:idleInterface , <http://lv2plug.in/ns/ext/instance-access> ;\n"
               "    lv2:optionalFeature ui:resize , ui:touch , ui:noUserResize ;\n"
               "    lv2:extensionData ui:idleInterface .\n";
    }
}
