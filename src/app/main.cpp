// brightstake: the game client.
#include <cstdio>
#include <string>

#include "app/client.h"
#include "app/options.h"

// Parses the command line and runs the client: a mistake prints its reason and the usage on stderr
// and exits with 2, --help exits with 0.
int main(int argc, char** argv) {
    std::string error;
    auto options = bs::app::parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "brightstake: %s\n%s", error.c_str(), bs::app::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(bs::app::usage().c_str(), stdout);
        return 0;
    }
    return bs::app::runClient(*options);
}
