"""Sharp on a screen with two device pixels per logical pixel (QT_SCALE_FACTOR=2): every window
keeps its layout in logical pixels, text is drawn at the full resolution, and the pictures are
the 2x renderings of our artwork, not the 1x ones upscaled. The program runs once at each scale
in one desktop; windows are shot by the X server."""

import os
import unittest

from PIL import Image, ImageChops, ImageFilter, ImageStat

from support.desktop import DesktopSession, descendants, start_app
from support.quiz import CONGRATULATIONS, JUMP_CODE_DIALOG, SHEET, TITLE, is_welcome
from support.steps import QuizSteps

# Room for the certificate sheet at twice its size.
SCREEN = "2560x1600x24"
IMAGES = os.path.join(os.environ.get("VELMORANT_SOURCE_DIR", "../.."), "assets", "images")
# Mean difference per colour channel (0-255) below which a shot shows the rendering itself.
SAME = 2.0
# A rendering for the screen has edges this much crisper than the 1x one blown up smoothly.
CRISPER = 1.3
# The certificate border's frame lines lie within this many pixels of its edges, clear of text.
BORDER_STRIP = 14

session = None


class ScaledSession(DesktopSession):
    """Starts programs at `scale` device pixels per logical pixel."""

    scale = 1

    def program_env(self):
        return dict(super().program_env(), QT_SCALE_FACTOR=str(self.scale))


def setUpModule():
    global session
    session = unittest.enterModuleContext(ScaledSession(SCREEN))


def rendering(name, scale):
    suffix = "@2x" if scale == 2 else ""
    return Image.open(os.path.join(IMAGES, f"{name}{suffix}.png")).convert("RGB")


def difference(a, b):
    """Mean absolute difference per channel of two equally sized pictures."""
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def edge_strength(picture):
    """How crisp a picture's edges are: the variance of its edge image (a common focus measure;
    blurring spreads an edge over more pixels with smaller steps)."""
    return ImageStat.Stat(picture.convert("L").filter(ImageFilter.FIND_EDGES)).var[0]


def grey_pixels(picture):
    """Pixels between black and white: a two-colour picture has none unless it is blurred."""
    histogram = picture.convert("L").histogram()
    return sum(histogram[16:240])


def blown_up(picture):
    return picture.resize((picture.width * 2, picture.height * 2), Image.Resampling.BILINEAR)


def strips(picture, width):
    """The left and top strips of a picture, `width` pixels wide."""
    return [picture.crop((0, 0, width, picture.height)), picture.crop((0, 0, picture.width, width))]


class Shot:
    """A window's client area in device pixels, with its pictures' frames in logical pixels."""

    def __init__(self, image, scale, frames):
        self.image = image
        self.scale = scale
        self.frames = frames  # [(x, y, width, height)] in the client area, in tree order

    def picture(self, size):
        """What the window shows of a picture of `size` (logical): the frame that fits it best."""
        fitting = [frame for frame in self.frames if frame[2] >= size[0] and frame[3] >= size[1]]
        if not fitting:
            raise AssertionError(f"no picture frame of at least {size} among {self.frames}")
        x, y, _, _ = min(fitting, key=lambda frame: frame[2] * frame[3])
        s = self.scale
        return self.image.crop((x * s, y * s, (x + size[0]) * s, (y + size[1]) * s))


class HiDpiTest(QuizSteps, unittest.TestCase):
    def run_program(self, scale):
        session.scale = scale
        return start_app(self, session)

    def shoot(self, app, scale, title, where=None):
        """Waits for the window and shoots its client area; notes where its pictures lie."""
        import pyatspi

        app.wait_for_window(title, where=where)
        shot = os.path.join(session.root, f"shot-{session.active_x_window().id}-{scale}.png")
        path = session.shoot_active_window(shot)
        window = app.accessible_window()
        origin = window.get_extents(pyatspi.Atspi.CoordType.SCREEN)
        frames = []
        for node in descendants(window):
            if node.getRole() == pyatspi.ROLE_IMAGE:
                box = node.get_extents(pyatspi.Atspi.CoordType.SCREEN)
                frames.append((box.x - origin.x, box.y - origin.y, box.width, box.height))
        return Shot(Image.open(path).convert("RGB"), scale, frames)

    def at_both_scales(self, walk):
        """Runs `walk(app, scale)` at 1x and at 2x; returns the pairs (1x, 2x) of the shots it took."""
        shots = []
        for scale in (1, 2):
            app = self.run_program(scale)
            shots.append(walk(app, scale))
            app.stop()
        return list(zip(*shots))

    def assert_sharp_window(self, small, large, sized_by_its_frame=False):
        """`sized_by_its_frame`: a window whose size includes the window manager's frame, which
        openbox draws in device pixels at every scale; its client area differs by what the frame
        takes, and the two are compared on the part both show."""
        if sized_by_its_frame:
            width = min(large.image.width // 2, small.image.width)
            height = min(large.image.height // 2, small.image.height)
            small = Shot(small.image.crop((0, 0, width, height)), small.scale, small.frames)
            large = Shot(large.image.crop((0, 0, 2 * width, 2 * height)), large.scale, large.frames)
        # The layout stays in logical pixels.
        self.assertEqual(large.image.size, (small.image.width * 2, small.image.height * 2))
        self.assertEqual(large.frames, small.frames)
        # Text is drawn anew, not the 1x window blown up, neither pixel for pixel nor smoothed.
        pixel_doubled = small.image.resize(large.image.size, Image.Resampling.NEAREST)
        self.assertGreater(difference(large.image, pixel_doubled), 1)
        self.assertGreater(edge_strength(large.image), CRISPER * edge_strength(blown_up(small.image)))

    def assert_shows_rendering(self, small, large, name, parts=lambda picture: [picture], two_colour=False):
        """Both shots show the rendering made for their scale (compared on `parts` of it), and
        the 2x one is crisper than the 1x rendering blown up smoothly."""
        plain = rendering(name, 1)
        for shot in (small, large):
            with self.subTest(picture=name, scale=shot.scale):
                shown = parts(shot.picture(plain.size))
                expected = parts(rendering(name, shot.scale))
                for shown_part, expected_part in zip(shown, expected):
                    self.assertLess(difference(shown_part, expected_part), SAME)
        with self.subTest(picture=name, check="crisper than upscaled"):
            shown = parts(large.picture(plain.size))
            blurred = parts(blown_up(plain))
            for shown_part, blurred_part in zip(shown, blurred):
                if two_colour:
                    self.assertEqual(grey_pixels(shown_part), 0)
                    self.assertGreater(grey_pixels(blurred_part), 0)
                else:
                    self.assertGreater(edge_strength(shown_part), CRISPER * edge_strength(blurred_part))

    def test_welcome_window_and_jump_code_dialog(self):
        def walk(app, scale):
            welcome = self.shoot(app, scale, TITLE, is_welcome)
            app.key("Return")
            jump = self.shoot(app, scale, JUMP_CODE_DIALOG)
            return welcome, jump

        (welcome1, welcome2), (jump1, jump2) = self.at_both_scales(walk)
        self.assert_sharp_window(welcome1, welcome2)
        self.assert_sharp_window(jump1, jump2)
        self.assert_shows_rendering(jump1, jump2, "arms-small")

    def test_congratulations_and_certificate_sheet(self):
        def walk(app, scale):
            self.app = app
            self.pass_the_last_question()
            congratulations = self.shoot(app, scale, CONGRATULATIONS)
            app.key("alt+u")
            self.enter_name("Erika", "Mustermann")
            app.key("alt+n")  # show only: nothing goes to a printer
            sheet = self.shoot(app, scale, SHEET)
            return congratulations, sheet

        (congratulations1, congratulations2), (sheet1, sheet2) = self.at_both_scales(walk)
        self.assert_sharp_window(congratulations1, congratulations2)
        self.assert_shows_rendering(congratulations1, congratulations2, "arms-great-256")
        self.assert_sharp_window(sheet1, sheet2, sized_by_its_frame=True)
        self.assert_shows_rendering(sheet1, sheet2, "arms-great")
        # White is transparent on the white sheet; only the frame lines' strips are clear of text.
        self.assert_shows_rendering(
            sheet1,
            sheet2,
            "border",
            parts=lambda picture: strips(picture, BORDER_STRIP * picture.width // rendering("border", 1).width),
            two_colour=True,
        )


if __name__ == "__main__":
    unittest.main()
