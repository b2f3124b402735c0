"""The monkey (monkey.py) on the real program with its fixed seed: random keys, clicks and large
pastes must bring no sanitizer report, no crash, no exit status but 0 and no window that stops
answering. `make monkey N=... SEED=...` runs it for longer.

VELMORANT_MONKEY_PART=k/n runs the k-th of n equal parts of the events, each in a desktop of its
own, so that the parts can run side by side. Event i is drawn from (seed, i) alone: the parts
together send the draws of the whole run."""

import os
import unittest

from monkey import DEFAULT_EVENTS, DEFAULT_SEED, run_monkey


def events_of_part(part, events=DEFAULT_EVENTS):
    """The event numbers of part "k/n" (all of them without a part)."""
    if not part:
        return range(events)
    number, parts = map(int, part.split("/"))
    if not 1 <= number <= parts:
        raise ValueError(f"no part {part!r}")
    return range(events * (number - 1) // parts, events * number // parts)


class MonkeyTest(unittest.TestCase):
    def test_random_input_finds_nothing(self):
        failures = run_monkey(DEFAULT_SEED, events_of_part(os.environ.get("VELMORANT_MONKEY_PART")))
        if failures:
            self.fail(f"{len(failures)} failures:\n\n" + "\n\n".join(failures))


if __name__ == "__main__":
    unittest.main()
