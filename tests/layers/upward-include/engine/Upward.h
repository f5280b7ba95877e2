#pragma once

// A header of the engine that reaches into the editor above it: the layer check must refuse it.
#include "editor/ToviAudioProcessorEditor.h"
