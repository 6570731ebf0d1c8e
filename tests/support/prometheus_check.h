// Reads a /metrics page with the Prometheus client's own text parser (Debian's
// python3-prometheus-client) and checks what a scraper relies on: every family parses, no two
// families share a name (a gauge "x" and a counter "x_total" do), and the named families are there.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_server.h"
#include "support/test_files.h"

namespace bs::testfiles {

// Empty when `text` passes; otherwise what the parser or the checks said.
inline std::string prometheusProblems(const std::string& text, const std::vector<std::string>& required) {
    TempDir dir("bs-metrics");
    const auto page = dir.path / "metrics.txt";
    const auto script = dir.path / "check.py";
    std::ofstream(page, std::ios::binary) << text;
    std::ofstream(script) << R"py(import sys
try:
    from prometheus_client.parser import text_string_to_metric_families
except ImportError:
    print("python3-prometheus-client is not installed (tools/setup.sh installs it)"); sys.exit(1)
text = open(sys.argv[1]).read()
seen = {}
try:
    for family in text_string_to_metric_families(text):
        if family.name in seen:
            print("two families named %s (%s and %s)" % (family.name, seen[family.name], family.type)); sys.exit(1)
        seen[family.name] = family.type
        for sample in family.samples:
            float(sample.value)
except Exception as error:
    print("the parser refused the page: %s" % error); sys.exit(1)
missing = [name for name in sys.argv[2:] if name not in seen]
if missing:
    print("missing families: " + " ".join(missing)); sys.exit(1)
)py";
    std::vector<std::string> args = {script.string(), page.string()};
    args.insert(args.end(), required.begin(), required.end());
    std::string output;
    const int status = runProgram("/usr/bin/python3", args, &output);
    if (status == 0) return {};
    return output.empty() ? "the checker did not run" : output;
}

}  // namespace bs::testfiles
