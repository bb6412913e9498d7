# One-step set-up on a fresh Debian 12 machine: `make play` runs the game, `make test` runs
# every test. Both install missing packages when run as root, configure and build first.

BUILD ?= build
JOBS ?= 2
PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev \
	libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev fonts-ipafont-gothic libgtk-3-dev libvorbis-dev \
	libinih-dev libcli11-dev nlohmann-json3-dev libebur128-dev gettext locales \
	libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils x11-xkb-utils \
	imagemagick openbox weston libx11-dev dbus-daemon dbus-bin pulseaudio pulseaudio-utils \
	clang libclang-rt-14-dev lintian desktop-file-utils appstream dpkg-dev man-db
CMAKE_FLAGS := $(if $(CI),-DVELNOR_WERROR=ON,)

# Seconds each fuzz target runs in make fuzz (CI: 30), and the length of make soak.
FUZZ_SECONDS ?= 600
SOAK_SECONDS ?= 3600

.PHONY: play test build deps configure bench sanitize fuzz soak clean regolden scenarios deb \
	deb-check screenshots

play: build
	$(BUILD)/dist/velnor

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	$(if $(CI),$(MAKE) deb-check,)
	$(if $(CI),$(MAKE) sanitize,)
	$(if $(CI),$(MAKE) fuzz FUZZ_SECONDS=30,)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (CI runs it).
sanitize: deps
	cmake -S . -B $(BUILD)-sanitize $(CMAKE_FLAGS) -DVELNOR_SANITIZE=ON -DVELNOR_BENCH=OFF
	cmake --build $(BUILD)-sanitize -j$(JOBS)
	cd $(BUILD)-sanitize && \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

# Each fuzz target for FUZZ_SECONDS, one after the other, built with clang in $(BUILD)-fuzz.
fuzz: deps
	cmake -S . -B $(BUILD)-fuzz $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++ -DVELNOR_FUZZ=ON \
		-DVELNOR_TESTS=OFF -DVELNOR_BENCH=OFF
	cmake --build $(BUILD)-fuzz --target velnor-fuzz -j$(JOBS)
	bash tests/fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# An hour of seeded random play under the sanitizers, with memory figures (not in CI).
soak: deps
	cmake -S . -B $(BUILD)-sanitize $(CMAKE_FLAGS) -DVELNOR_SANITIZE=ON -DVELNOR_BENCH=OFF
	cmake --build $(BUILD)-sanitize --target velnor-soak -j$(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1 $(BUILD)-sanitize/velnor-soak --seconds $(SOAK_SECONDS)

# Re-records the expected digests of the stored replays (tests/replays) after a deliberate
# change, saying for each replay the first pass that changed.
regolden: build
	$(BUILD)/velnor-sim --regolden tests/replays/*.rep

# Plays the stored scenarios again with the pilot, input and all: when a scenario's play has to
# change (the ship now dies where it lived), not when only the results do.
scenarios: build
	$(BUILD)/velnor-scenarios tests/replays

# The Debian package, velnor_<version>_amd64.deb in $(BUILD)-deb: the game alone, built with
# all of Debian's hardening flags, stripped, its library dependencies read from the programs.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb: deps
	CXXFLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" LDFLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
		cmake -S . -B $(BUILD)-deb -DCMAKE_BUILD_TYPE=None -DVELNOR_TESTS=OFF -DVELNOR_BENCH=OFF \
		-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
	cmake --build $(BUILD)-deb --target velnor velnor-packaging -j$(JOBS)
	cd $(BUILD)-deb && cpack -G DEB

# The package checked as CI does: lintian with no error or warning, then installed into and
# removed from a throwaway root, and the installed game run there (never in this machine's /usr).
deb-check: deb
	bash tests/package.sh $(BUILD)-deb

# The screenshots the AppStream metadata names, three times the game's size, for the web home.
screenshots: build
	mkdir -p $(BUILD)/screenshots
	$(BUILD)/velnor-sim --stage 0 --passes 200 --png $(BUILD)/screenshots/title.png
	$(BUILD)/velnor-sim --replay tests/replays/destruction_arrow.rep --passes 1500 \
		--png $(BUILD)/screenshots/stage.png
	mogrify -scale 300% $(BUILD)/screenshots/title.png $(BUILD)/screenshots/stage.png

bench: build
	$(BUILD)/velnor-bench
	$(BUILD)/velnor-replay-bench

build: configure
	cmake --build $(BUILD) -j$(JOBS)

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

deps:
	@missing=$$(for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; \
	done | tr '\n' ' '); \
	if [ -n "$$missing" ]; then \
		if [ "$$(id -u)" = 0 ]; then \
			echo "Installing: $$missing"; \
			apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
		else \
			echo "Missing packages; install them with:"; \
			echo "  sudo apt-get install -y $$missing"; \
			exit 1; \
		fi; \
	fi
	@# The launcher's tests run it under a Japanese and an English desktop.
	@for l in ja_JP en_US; do \
		locale -a 2>/dev/null | grep -qix "$$l.utf-\?8" && continue; \
		if [ "$$(id -u)" = 0 ]; then \
			grep -qx "$$l.UTF-8 UTF-8" /etc/locale.gen || echo "$$l.UTF-8 UTF-8" >>/etc/locale.gen; \
			locale-gen >/dev/null || exit 1; \
		else \
			echo "Missing locale $$l.UTF-8; make it with:"; \
			echo "  echo '$$l.UTF-8 UTF-8' | sudo tee -a /etc/locale.gen && sudo locale-gen"; \
			exit 1; \
		fi; \
	done

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(BUILD)-deb
