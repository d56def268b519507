// Colour grading: temperature, lift/gain, gamma, then the 3D LUT blended by its
// level. Pixels left of the split stay as they are. Alpha is kept.
Texture2D u_texture : register(t0);
Texture3D u_lut : register(t1);
SamplerState SampleType : register(s0);

cbuffer HdrConstants : register(b0)
{
    float4 grade;     // gain factor, lift, gamma exponent, temperature (-1..1)
    float4 lut;       // level (0..1), size, has LUT, split x
    float4 domainMin;
    float4 domainMax;
};

float3 lutEntry(int3 i)
{
    return u_lut.Load(int4(i, 0)).rgb;
}

float3 applyLut(float3 v)
{
    float last = lut.y - 1.0;
    float3 t = saturate((v - domainMin.rgb) / (domainMax.rgb - domainMin.rgb)) * last;
    int3 i0 = min(int3(floor(t)), int3(int(last) - 1, int(last) - 1, int(last) - 1));
    float3 f = t - float3(i0);
    float3 c000 = lutEntry(i0);
    float3 c100 = lutEntry(i0 + int3(1, 0, 0));
    float3 c010 = lutEntry(i0 + int3(0, 1, 0));
    float3 c110 = lutEntry(i0 + int3(1, 1, 0));
    float3 c001 = lutEntry(i0 + int3(0, 0, 1));
    float3 c101 = lutEntry(i0 + int3(1, 0, 1));
    float3 c011 = lutEntry(i0 + int3(0, 1, 1));
    float3 c111 = lutEntry(i0 + int3(1, 1, 1));
    float3 c00 = c000 + (c100 - c000) * f.x;
    float3 c10 = c010 + (c110 - c010) * f.x;
    float3 c01 = c001 + (c101 - c001) * f.x;
    float3 c11 = c011 + (c111 - c011) * f.x;
    float3 c0 = c00 + (c10 - c00) * f.y;
    float3 c1 = c01 + (c11 - c01) * f.y;
    return c0 + (c1 - c0) * f.z;
}

float4 PS(float4 position : SV_POSITION, float2 uv : TEXCOORD0) : SV_TARGET
{
    int2 p = int2(position.xy);
    float4 c = u_texture.Load(int3(p, 0));
    if (float(p.x) < lut.w)
        return c;
    float3 v = c.rgb;
    v.r = v.r * (1.0 + 0.2 * grade.w);
    v.b = v.b * (1.0 - 0.2 * grade.w);
    v = saturate(v);
    v = saturate(grade.x * (v + grade.y * (1.0 - v)));
    v = pow(v, grade.z);
    if (lut.z > 0.5)
        v = saturate(v + (applyLut(v) - v) * lut.x);
    return float4(v, c.a);
}
