// Fits the source into the output: inside the placed rectangle each pixel takes
// the nearest source pixel (integer scaling); outside it takes the pad colour.
Texture2D u_texture : register(t0);
SamplerState SampleType : register(s0);

cbuffer ForPadConstants : register(b0)
{
    int4 placement; // x, y, width, height inside the output
    int4 source;    // source width, source height
    float4 padColor;
};

float4 PS(float4 position : SV_POSITION, float2 uv : TEXCOORD0) : SV_TARGET
{
    int2 p = int2(position.xy) - placement.xy;
    if (p.x < 0 || p.y < 0 || p.x >= placement.z || p.y >= placement.w)
        return padColor;
    int2 s = int2((p.x * source.x) / placement.z, (p.y * source.y) / placement.w);
    return u_texture.Load(int3(s, 0));
}
