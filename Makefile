# One-step set-up on a fresh Debian 12 machine: `make play` runs the game, `make test` runs
# every test. Both install missing packages when run as root, configure and build first.

BUILD ?= build
JOBS ?= 2
PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev \
	libfreetype-dev libfontconfig-dev libpng-dev fonts-ipafont-gothic \
	libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick
CMAKE_FLAGS := $(if $(CI),-DVELNOR_WERROR=ON,)

.PHONY: play test build deps configure bench clean

play: build
	$(BUILD)/dist/velnor

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	$(BUILD)/velnor-bench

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

clean:
	rm -rf $(BUILD)
