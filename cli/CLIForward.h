#pragma once

// CLI11's classes as the commands' headers name them, so that only the sources that build a
// command line read CLI11's large header.
namespace CLI {
class App;
class Option;
} // namespace CLI
