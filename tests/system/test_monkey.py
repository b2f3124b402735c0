"""The monkey (monkey.py) on the real program with its fixed seed: random keys, clicks and large
pastes must bring no sanitizer report, no crash, no exit status but 0 and no window that stops
answering. `make monkey N=... SEED=...` runs it for longer."""

import unittest

from monkey import DEFAULT_EVENTS, DEFAULT_SEED, run_monkey


class MonkeyTest(unittest.TestCase):
    def test_random_input_finds_nothing(self):
        failures = run_monkey(DEFAULT_SEED, DEFAULT_EVENTS)
        if failures:
            self.fail(f"{len(failures)} failures:\n\n" + "\n\n".join(failures))


if __name__ == "__main__":
    unittest.main()
