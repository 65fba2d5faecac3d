/*
 * Turns kyla-edit's arguments into EditOptions with getopt_long. It stops at the first problem and
 * returns its one-line description, or returns "" once every argument has been taken.
 */
#include "edit_options.h"

#include <getopt.h>

#include "options.h"

std::string parseEditOptions(int argc, char* argv[], EditOptions& options) {
  // The long-only options get codes from 1000 up, above any character code getopt_long returns for
  // a short option, so one switch can tell them apart.
  enum { kNoWatch = 1000, kScale };
  const option longOptions[] = {{"help", no_argument, nullptr, 'h'},
                                {"window", required_argument, nullptr, 'w'},
                                {"no-watch", no_argument, nullptr, kNoWatch},
                                {"scale", required_argument, nullptr, kScale},
                                {}};
  optind = 0;  // getopt_long's whole state afresh, for every call
  // The leading ':' in the short options makes getopt_long print nothing itself and return ':' for
  // a missing argument. Both that and '?' for an unknown option fall to default.
  for (int code; (code = getopt_long(argc, argv, ":h", longOptions, nullptr)) != -1;) {
    switch (code) {
      case 'h': options.help = true; return "";
      case 'w': {
        int width = 0;
        int height = 0;
        // For example, 960x540 passes, while 20000x100 fails because its width is over the 16384
        // bound.
        if (!parseWidthByHeight(optarg, width, height) || width > kLargestWindowSide || height > kLargestWindowSide)
          return "--window: '" + printable(optarg) + "' is not WIDTHxHEIGHT, such as 960x540";
        options.width = width;
        options.height = height;
        break;
      }
      case kNoWatch: options.watchFiles = false; break;
      case kScale:
        if (!parseScaleChoice(optarg, options.scale))
          return "--scale: '" + printable(optarg) + "' is not one of " + scaleChoiceList(", ");
        break;
      default: return badOptionProblem(code, argv);
    }
  }
  // A word left over after the options is a problem, and only the first such word is named.
  return optind < argc ? unknownArgumentProblem(argv[optind]) : "";
}
