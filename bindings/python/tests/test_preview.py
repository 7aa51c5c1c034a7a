"""zvxlab.preview against the built libzvxpreview, and Port.sent_bytes.

Environment: ZVXLAB_LIBRARY, ZVXPREVIEW_LIBRARY (the libraries), ZVX_TOOL
(the zvxlab tool, whose files the preview's bytes must equal).
"""
import os
import subprocess

import pytest

import zvxlab

ONE = b"N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW1\r\n"
TWO = b"N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW2\r\n"
PNG = b"\x89PNG\r\n\x1a\n"


@pytest.fixture
def here(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    yield tmp_path
    zvxlab.close_port()


def test_what_a_port_sent_is_previewed_as_the_tool_draws_it(here):
    with zvxlab.open(0, check=True) as p:
        p.clear_buffer()
        p.set_label_height(200, 24)  # the label 832 x 200 dots
        p.draw_text(30, 20, 0, 3, 1, 1, "N", "ZORVEX Logistics")
        p.print_label(1, 2)
        sent = p.sent_bytes()
    assert sent == (here / "PBuffi.txt").read_bytes()
    shown = zvxlab.preview(sent, scale=2)
    assert shown.labels == 1 and len(shown.outputs) == 1 and shown.files == []
    assert shown.outputs[0].startswith(PNG)
    label = shown.report["labels"][0]
    assert (label["width"], label["height"], label["copies"]) == (832, 200, 2)
    (here / "job.txt").write_bytes(sent)
    subprocess.run([os.environ["ZVX_TOOL"], "preview", "job.txt", "-o", "tool.png", "--scale", "2"],
                   check=True, stdout=subprocess.DEVNULL)
    assert shown.outputs[0] == (here / "tool.png").read_bytes()


@pytest.mark.parametrize("format, outputs, starts", [("pdf", 1, b"%PDF-"), ("SVG", 2, b"<?xml")])
def test_each_format_gives_its_outputs(here, format, outputs, starts):
    shown = zvxlab.preview(TWO, format=format, dpi=300, rotate=90)
    assert len(shown.outputs) == outputs and all(o.startswith(starts) for o in shown.outputs)


def test_files_are_named_as_the_tool_names_them(here):
    (here / "out").mkdir()
    shown = zvxlab.preview(TWO, path="out/two.png")
    assert shown.files == ["out/two-1.png", "out/two-2.png"] and shown.outputs == []
    assert [label["file"] for label in shown.report["labels"]] == shown.files
    assert all((here / f).read_bytes().startswith(PNG) for f in shown.files)
    assert zvxlab.preview(ONE, path=here / "one.png").files == [str(here / "one.png")]


@pytest.mark.parametrize("kwargs, error, words", [
    ({"format": "gif"}, zvxlab.ZvxInputError, "format 'gif'"),
    ({"dpi": 200}, zvxlab.ZvxInputError, "ZVXP_E_OPTIONS"),
    ({"rotate": 45}, zvxlab.ZvxInputError, "rotate=45"),
    ({"scale": 2 ** 32 + 1}, zvxlab.ZvxInputError, "does not fit"),
    ({"max_input": -1}, zvxlab.ZvxInputError, "does not fit"),
    ({"scale": 1.5}, TypeError, "scale must be an int"),
    ({"path": "label.gif"}, zvxlab.ZvxInputError, "ZVXP_E_PATH"),
])
def test_what_the_library_refuses_raises_before_anything_is_drawn(here, kwargs, error, words):
    with pytest.raises(error, match=words):
        zvxlab.preview(ONE, **kwargs)
    assert list(here.iterdir()) == []


def test_a_file_that_cannot_be_written_raises_with_the_report(here):
    with pytest.raises(zvxlab.PreviewError, match="missing/label.png") as e:
        zvxlab.preview(ONE, path="missing/label.png")
    assert e.value.name == "ZVXP_E_WRITE"
    assert e.value.result.report["labels"][0]["width"] == 64
    with pytest.raises(TypeError):
        zvxlab.preview("N\r\n")


def test_bounds_are_arguments_and_the_report_says_where_they_stopped(here):
    shown = zvxlab.preview(bytearray(TWO), max_labels=1)
    assert shown.labels == 1 and len(shown.outputs) == 1
    assert any("at most 1 label sets" in w["text"] for w in shown.report["warnings"])


def test_sent_bytes_only_from_the_capture_file_and_within_its_limit(here, monkeypatch):
    with zvxlab.open(0) as p:
        p.pulse(ONE)
        with pytest.raises(zvxlab.ZvxInputError, match="more than 8 bytes"):
            p.sent_bytes(limit=8)
        assert p.sent_bytes(limit=len(ONE)) == ONE
        os.mkdir("elsewhere")
        os.chdir("elsewhere")  # the file stays where the port was opened
        assert zvxlab.preview(p.sent_bytes()).labels == 1
    monkeypatch.setenv("ZVXLAB_LPT1", str(here / "printer"))
    (here / "printer").write_bytes(b"")
    with zvxlab.open(1) as p, pytest.raises(zvxlab.ZvxInputError, match="port 1 keeps no copy"):
        p.sent_bytes()
