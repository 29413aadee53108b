"""The surface's figures as the generator counts them (tests/generated/figures.json
in the build's generated folder): the checks hold what they count to these."""
import json


def read(path):
    with open(path) as f:
        return json.load(f)
