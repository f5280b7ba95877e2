// The built bundle's editor as a host shows it and uses it.

#include "tests/host/HostedEditorWindow.h"

#include <gtest/gtest.h>

using namespace HostedEditor;
