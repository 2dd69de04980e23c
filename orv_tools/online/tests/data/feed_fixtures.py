#!/usr/bin/env python3
"""Writes the web feed bodies of the feed tests with Python's json module, so that the bodies
come from an encoder other than the one under test. Prints one JSON object: case -> body text."""
import json

M = "A message<br/>with <a href='https://www.orvanta.org/'>a link</a>"

cases = {
    "empty array": [],
    "non-empty array": [{"message": M}],
    "scalar document": 3,
    "other member types": {"s": "text", "n": 5, "z": None, "ok": {"message": M}},
    "empty name": {"": {"message": M}, "named": {"message": M}},
    "empty message": {"a": {"message": ""}, "b": {}, "c": {"message": 5}},
    "types": {"error": {"message": M, "type": "error"}, "capital": {"message": M, "type": "Warning"},
              "number": {"message": M, "type": 2}, "warning": {"message": M, "type": "warning"}},
    "ignore actions": {"a": {"message": M, "ignoreAction": "IgnoreGlobally"},
                       "b": {"message": M, "ignoreAction": "ignoreglobally"},
                       "c": {"message": M, "ignoreAction": "IgnoreGloballyOrRemindMeLater"},
                       "d": {"message": M}},
    "day bounds": {"fraction": {"message": M, "minDaysSinceFirstStart": 2.5},
                   "string": {"message": M, "maxDaysSinceFirstStart": "7"},
                   "too large": {"message": M, "minDaysSinceFirstStart": 2 ** 31},
                   "too small": {"message": M, "maxDaysSinceFirstStart": -2 ** 31 - 1},
                   "whole float": {"message": M, "minDaysSinceFirstStart": 3.0, "maxDaysSinceFirstStart": 3}},
    "order": {"b": {"message": "b"}, "c": {"message": "c"}, "a": {"message": "a"}},
    "day three": {"three": {"message": M, "minDaysSinceFirstStart": 3, "maxDaysSinceFirstStart": 3},
                  "from one": {"message": M, "minDaysSinceFirstStart": 1},
                  "inverted": {"message": M, "minDaysSinceFirstStart": 5, "maxDaysSinceFirstStart": 2},
                  "always": {"message": M}},
    "split": {"test": [{"treatment": "red", "message": "red 1"}, {"treatment": "blue", "message": "blue"},
                       {"treatment": "red", "message": "red 2"}]},
    "split late": {"late": [{"treatment": "x", "message": "x", "minDaysSinceFirstStart": 100}]},
    "split broken": {"broken": [{"treatment": "x", "message": "x"}, {"message": "no name"}],
                     "scalar": [{"treatment": "x", "message": "x"}, 5],
                     "empty": [], "plain": {"message": M}},
}
print(json.dumps({name: json.dumps(value) for name, value in cases.items()}))
