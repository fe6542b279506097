"""What the data checks (tools/art/check.py, tools/sound/check.py) share: the tally and the regeneration test."""

import os
import tempfile


class Report:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, name, rule):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {name}: {rule}")
        return ok

    def finish(self):
        """Prints "N passed, M failed"; the exit code: 1 on any failure."""
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0


def check_regenerated(report, data, write_all, expected, what):
    """Runs the generator's `write_all` into a temporary folder: it must write exactly the `expected` files
    (`what` names them), each the same byte for byte as its namesake in `data`."""
    with tempfile.TemporaryDirectory() as tmp:
        write_all(tmp)
        made = sorted(os.listdir(tmp))
        report.check(made == sorted(expected), "generator", f"writes exactly {what}")
        for name in made:
            path = os.path.join(data, name)
            same = os.path.isfile(path) and open(path, "rb").read() == open(os.path.join(tmp, name), "rb").read()
            report.check(same, name, "matches the generator's output byte for byte")
