#pragma once

#include "SFSE/SFSE.h"

// The host's messages; only the post-data-load message does anything.
void HandleOnPostDataLoad(SFSE::MessagingInterface::Message* message);
