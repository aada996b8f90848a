#include "Main/PostDataLoad.h"

#include "Helpers/Logging.h"

void HandleOnPostDataLoad(SFSE::MessagingInterface::Message* message) {
    if (message == nullptr || message->type != SFSE::MessagingInterface::kPostDataLoad) {
        return;
    }
    LOG_INFO("kPostDataLoad");
}
